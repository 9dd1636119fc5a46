#!/usr/bin/env bash
# Regenerates the default picture library that the first start of Lumio
# copies into a new user's library, the two loading pictures and the tray icon:
#
#   resources/library/pictures/*      pictures converted from the Twemoji SVG set
#   resources/library/manifest.tsv    category, description, file, series per picture
#   resources/Images/smLoad.gif       grid-cell placeholder (39 x 39)
#   resources/Images/LOAD.GIF         preview-box loading animation
#   resources/Images/tb.ico           tray icon (16, 32, 48)
#
# resources/library/characters.tsv and LICENSE-twemoji.txt are written by hand
# and are not touched here.
#
# Developer tool, not run by CI. Needs ImageMagick 6 and rsvg-convert (Debian
# packages imagemagick and librsvg2-bin; installed when missing and running as
# root) and npm for the emoji package. Re-runnable: the generated folders are
# rebuilt from scratch on every run.
#
# Environment:
#   TWEMOJI_SVG_DIR  folder holding the package's <codepoint>.svg files; when
#                    unset, @twemoji/svg is installed with npm into a temporary
#                    folder.
set -euo pipefail

TWEMOJI_PACKAGE="@twemoji/svg@15.0.0"

# ---------------------------------------------------------------------------
# The pictures, in manifest order. One line each:
#
#   codepoint | output file | category | description | series | animation | size
#
# codepoint:   the package's file name without ".svg"
# output file: lower case ASCII; the extension picks the format
#              (.gif, .jpg on white, .bmp 24-bit on white)
# category:    one of the 28 picture categories, or 系列 for a series member
# series:      series name for 系列 rows (the first row of a series is its
#              cover), empty otherwise
# animation:   empty for a still picture, or one of
#                bounce  hop up and down
#                wobble  rock left and right
#                pulse   grow and shrink
#                shake   quick sideways shake
#                spin    full turn
#                poke    jab to the right and back
#                alt:CP  alternate with the emoji CP
# size:        edge in pixels (default 64)
# ---------------------------------------------------------------------------
read -r -d '' PICTURES <<'EOF' || true
1f44b|wave_anim.gif|问候|挥手问好||wobble|
1f917|hug.gif|问候|热情拥抱|||
1f60a|smile.gif|问候|微笑问好|||
1f64b|raise_hand.gif|问候|举手打招呼|||
1f91d|handshake.gif|问候|握个手|||
270b|hand_up.gif|报到|举手报到|||
1f4e2|loudspeaker.jpg|报到|我来了|||
1f4cd|pin.gif|报到|签到打卡|||48
1f3c3|run_anim.gif|报到|赶来报到||bounce|
1f4dd|memo.gif|报到|签个到|||
1f914|thinking.gif|疑问|想一想|||
2753|question_anim.gif|疑问|什么情况||pulse|
1f9d0|monocle.gif|疑问|仔细看看|||
1f937|shrug.gif|疑问|不知道呀|||
1f615|confused.gif|疑问|有点迷惑|||
1f62e|open_mouth.gif|惊讶|张大嘴巴|||
1f632|astonished.gif|惊讶|大吃一惊|||
1f631|scream_anim.gif|惊讶|吓死我了||shake|
1f633|flushed.gif|惊讶|瞪大眼睛|||
1f92f|mind_blown.gif|惊讶|脑袋炸了|||
1f640|cat_weary.gif|惊讶|猫咪惊呆|||
1f622|cry.gif|伤心|流眼泪|||
1f62d|sob_anim.gif|伤心|放声大哭||alt:1f622|
1f61e|disappointed.gif|伤心|好失望|||
1f614|pensive.gif|伤心|心里难过|||
1f494|broken_heart.gif|伤心|心碎了|||
1f63f|cat_cry.gif|伤心|猫咪哭了|||
1f600|grin.gif|开心|嘿嘿笑|||
1f603|happy.gif|开心|开心笑|||
1f604|smile_eyes.gif|开心|眯眼笑|||
1f601|beam_anim.gif|开心|咧嘴大笑||bounce|
1f606|laugh.gif|开心|乐翻了|||
1f602|joy.gif|开心|笑出眼泪|||
1f923|rofl.gif|开心|笑得打滚|||
1f973|party_face.gif|开心|开派对|||
1f642|slight_smile.bmp|开心|淡淡一笑|||48
263a|relaxed.gif|开心|心满意足|||
1f638|cat_grin.gif|开心|猫咪开心|||
1f389|party_popper.gif|开心|欢呼庆祝|||
1f382|birthday_cake.jpg|祝福|生日快乐|||80
1f381|gift.gif|祝福|送你礼物|||
1f340|clover.jpg|祝福|好运连连|||
1f38a|confetti.gif|祝福|恭喜恭喜|||
1f9e7|red_envelope.gif|祝福|红包拿来|||
1f9e8|firecracker_anim.gif|祝福|新年快乐||wobble|
1f31f|glowing_star.gif|祝福|星光闪耀|||
1f64f|thanks.gif|感谢|谢谢你|||
1f490|bouquet.jpg|感谢|献花致谢|||96
1f647|bow.gif|感谢|鞠躬致谢|||
1f495|two_hearts.gif|感谢|感恩于心|||
1f31e|sun_face.jpg|感谢|暖心感谢|||
1f60e|sunglasses.gif|耍酷|戴墨镜|||
1f576|dark_glasses.gif|耍酷|酷毙了|||
1f918|rock_on.gif|耍酷|摇滚手势|||
1f60f|smirk.gif|耍酷|得意一笑|||
1f3b8|guitar.gif|耍酷|弹吉他|||
1f525|fire_anim.gif|耍酷|火力全开||wobble|
1f4bb|laptop.jpg|工作|敲代码|||
1f4bc|briefcase.gif|工作|上班去|||
1f4c8|chart_up.gif|工作|业绩上涨|||
1f4da|books.gif|工作|认真学习|||
270d|writing.gif|工作|写报告|||
23f0|alarm_anim.gif|工作|要迟到了||shake|
1f35a|rice.gif|吃饭|吃米饭|||
1f35c|noodles.jpg|吃饭|吃面条|||
1f354|burger.jpg|吃饭|汉堡包|||
1f355|pizza.gif|吃饭|来块披萨|||
1f9cb|bubble_tea.gif|吃饭|喝奶茶|||
1f60b|yum_anim.gif|吃饭|真好吃||bounce|
1f962|chopsticks.gif|吃饭|开饭啦|||
2764|heart.jpg|表白|爱你哟|||80
1f60d|heart_eyes.gif|表白|好喜欢你|||
1f618|blow_kiss.gif|表白|飞吻|||
1f48c|love_letter.gif|表白|情书|||
1f339|rose.jpg|表白|送玫瑰|||96
1f491|couple_heart.gif|表白|在一起|||
1f498|cupid.gif|表白|一箭穿心|||
1f493|heartbeat_anim.gif|表白|心跳加速||pulse|
1f634|sleep_anim.gif|瞌睡|呼呼大睡||alt:1f62a|
1f62a|sleepy.gif|瞌睡|好困|||
1f971|yawn.gif|瞌睡|打哈欠|||
1f4a4|zzz.gif|瞌睡|睡着了|||48
1f6cc|bed.jpg|瞌睡|上床睡觉|||
1f319|moon.gif|瞌睡|晚安|||
1f91a|bye_anim.gif|再见|拜拜||wobble|
1f6b6|walk.gif|再见|我走了|||
1f697|car.gif|再见|开车走了|||
2708|airplane.gif|再见|一路顺风|||
1f6aa|door.gif|再见|出门了|||
1f431|kitten.gif|可爱|小猫咪|||
1f436|puppy.jpg|可爱|小狗狗|||
1f430|bunny.gif|可爱|小兔子|||
1f43c|panda.jpg|可爱|大熊猫|||
1f425|chick_anim.gif|可爱|小鸡仔||bounce|
1f439|hamster.gif|可爱|小仓鼠|||
1f970|adoring.gif|可爱|好可爱|||
1f924|drool.gif|好色|流口水|||
1f63b|cat_heart_eyes.gif|好色|色眯眯|||
1f929|star_struck.gif|好色|两眼放光|||
1f48b|kiss_mark.gif|好色|亲一口|||
1f444|lips.gif|好色|性感红唇|||
1f61c|tongue_anim.gif|搞怪|吐舌头||alt:1f61d|
1f61d|grimace_tongue.gif|搞怪|做鬼脸|||
1f92a|zany.gif|搞怪|疯疯癫癫|||
1f921|clown.gif|搞怪|小丑|||
1f47b|ghost.gif|搞怪|扮鬼吓你|||
1f643|upside_down.gif|搞怪|倒过来看|||
1f47d|alien.jpg|搞怪|外星人|||
1f648|see_no_evil.gif|搞怪|捂眼猴|||
1f635|dizzy_anim.gif|晕倒|晕了||spin|
1f4ab|dizzy_stars.gif|晕倒|头晕眼花|||
1f974|woozy.gif|晕倒|晕乎乎|||
1f922|nauseated.gif|晕倒|想吐|||
1f635-200d-1f4ab|spiral_eyes.gif|晕倒|转圈圈|||
1f62b|tired.gif|晕倒|累倒了|||
1f612|unamused.gif|郁闷|不爽|||
1f629|weary.gif|郁闷|好烦啊|||
1f623|persevere.gif|郁闷|纠结|||
1f61f|worried.gif|郁闷|担心|||
1f625|sad_relieved.gif|郁闷|唉声叹气|||
1f62e-200d-1f4a8|sigh.gif|郁闷|长出一口气|||
1f449|point_anim.gif|指责|就是你||poke|
261d|index_up.gif|指责|听我说|||
1f928|raised_brow.gif|指责|怀疑你|||
1f6ab|no_entry.gif|指责|不许这样|||
274c|wrong.gif|指责|错了吧|||
1f4e3|megaphone.gif|指责|批评你|||
1f644|eye_roll.gif|鄙视|翻白眼|||
1f44e|thumbs_down.gif|鄙视|差评|||
1f611|expressionless.gif|鄙视|无语|||
1f92d|giggle.gif|鄙视|偷笑你|||
1f437|pig.bmp|鄙视|笨猪|||48
1f620|angry.gif|愤怒|生气了|||
1f621|rage_anim.gif|愤怒|怒火中烧||shake|
1f92c|cursing.gif|愤怒|骂人了|||
1f624|huff.gif|愤怒|气呼呼|||
1f4a2|anger.gif|愤怒|青筋暴起|||
1f47f|devil.gif|愤怒|恶魔发怒|||
1f30b|volcano.jpg|愤怒|要爆发了|||
1f44a|punch_anim.gif|殴打|揍你||pulse|
1f94a|boxing.jpg|殴打|拳击|||
1f528|hammer.gif|殴打|敲你头|||
1f4a5|boom.gif|殴打|砰的一声|||80
1f9f1|brick.bmp|殴打|拍砖|||48
1f97a|pleading_anim.gif|祈求|求求你||pulse|
1f91e|fingers_crossed.gif|祈求|祈祷好运|||
1f47c|angel.gif|祈求|保佑我|||
1f320|shooting_star.gif|祈求|许个愿|||
1f9ce|kneel.gif|祈求|跪求|||
1f56f|candle.gif|祈求|点蜡祈福|||
1f44d|thumbs_up_anim.gif|鼓励|点赞||bounce|
1f4aa|muscle.gif|鼓励|加油|||
1f44f|clap.gif|鼓励|鼓掌|||
1f3c6|trophy.jpg|鼓励|冠军|||96
1f947|gold_medal.gif|鼓励|第一名|||
1f680|rocket.gif|鼓励|冲冲冲|||
1f4af|hundred.gif|鼓励|满分|||
1f647-200d-2640-fe0f|bow_sorry.gif|道歉|鞠躬道歉|||
1f613|sweat.gif|道歉|不好意思|||
1f605|sweat_smile.gif|道歉|尴尬一笑|||
1f630|anxious.gif|道歉|我错了|||
1f940|wilted.gif|道歉|抱歉|||
1f62c|grimace.gif|道歉|抱歉抱歉|||
1f5f3|ballot.bmp|投票|投一票|||48
2705|yes.bmp|投票|赞成|||48
274e|no.gif|投票|反对|||
1f64c|raise_hands.gif|投票|举双手赞成|||
1f4ca|bar_chart.jpg|投票|看结果|||
2611|check_box.gif|投票|选我|||48
1f4a1|idea_anim.gif|其他|好主意||pulse|
1f3b5|music.gif|其他|听音乐|||48
1f4f7|camera.jpg|其他|拍照|||
1f3ae|game.bmp|其他|打游戏|||48
1f30d|globe.gif|其他|地球村|||
1f4a9|poo.gif|其他|便便|||
2615|coffee.jpg|其他|喝咖啡|||
1f388|balloon.gif|其他|气球|||80
2600|weather_1.jpg|系列|晴天|天气系列||80
26c5|weather_2.jpg|系列|多云|天气系列||80
1f327|weather_3.jpg|系列|下雨|天气系列||80
26c8|weather_4.jpg|系列|雷阵雨|天气系列||80
1f328|weather_5.jpg|系列|下雪|天气系列||80
1f308|weather_6.jpg|系列|彩虹|天气系列||80
1f607|faces_1.gif|系列|小天使|脸谱系列||
1f913|faces_2.gif|系列|书呆子|脸谱系列||
1f920|faces_3.gif|系列|小牛仔|脸谱系列||
1f978|faces_4.gif|系列|乔装打扮|脸谱系列||
1f910|faces_5.gif|系列|闭嘴|脸谱系列||
1f92b|faces_6.gif|系列|嘘小声点|脸谱系列||
1f34e|fruit_1.gif|系列|苹果|水果系列||
1f34a|fruit_2.gif|系列|橘子|水果系列||
1f349|fruit_3.gif|系列|西瓜|水果系列||
1f353|fruit_4.gif|系列|草莓|水果系列||
1f347|fruit_5.gif|系列|葡萄|水果系列||
EOF

# The picture categories a row may name, besides 系列.
CATEGORIES="问候 报到 疑问 惊讶 伤心 开心 祝福 感谢 耍酷 工作 吃饭 表白 瞌睡 再见
            可爱 好色 搞怪 晕倒 郁闷 指责 鄙视 愤怒 殴打 祈求 鼓励 道歉 投票 其他"

# Palette of the loading pictures and the tray icon.
GREEN="#869419"
GREEN_LIGHT="#DBEE81"
GREEN_LEAF="#6CA22B"
ORANGE="#FA6900"

# ---------------------------------------------------------------------------

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LIBRARY="$ROOT/resources/library"
PICTURES_DIR="$LIBRARY/pictures"
IMAGES_DIR="$ROOT/resources/Images"
CONVERT=/usr/bin/convert   # /usr/local/bin may hold something else of that name
RSVG=/usr/bin/rsvg-convert

die() { echo "make-default-library: $*" >&2; exit 1; }

ensure_tools() {
    if [[ ! -x $CONVERT || ! -x $RSVG ]]; then
        [[ $(id -u) -eq 0 ]] || die "install imagemagick and librsvg2-bin first"
        DEBIAN_FRONTEND=noninteractive apt-get install -y imagemagick librsvg2-bin >/dev/null
    fi
    "$CONVERT" -version | grep -q ImageMagick || die "$CONVERT is not ImageMagick"
}

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

ensure_svg_dir() {
    if [[ -z ${TWEMOJI_SVG_DIR:-} ]]; then
        command -v npm >/dev/null || die "npm is needed (or set TWEMOJI_SVG_DIR)"
        (cd "$WORK" && npm install --silent --no-audit --no-fund "$TWEMOJI_PACKAGE" >/dev/null)
        TWEMOJI_SVG_DIR="$WORK/node_modules/@twemoji/svg"
    fi
    [[ -f $TWEMOJI_SVG_DIR/1f600.svg ]] || die "no emoji SVG files in $TWEMOJI_SVG_DIR"
}

# render CODEPOINT EDGE OUT.png: the emoji on a transparent square of EDGE
# pixels, with a small margin so that animations have room to move.
render() {
    local svg="$TWEMOJI_SVG_DIR/$1.svg" edge=$2 out=$3
    [[ -f $svg ]] || die "no emoji $1 in the package"
    local inner=$(( edge * 7 / 8 ))
    "$RSVG" -w "$inner" -h "$inner" "$svg" -o "$WORK/raw.png"
    "$CONVERT" "$WORK/raw.png" -background none -gravity center -extent "${edge}x${edge}" "$out"
}

# matte IN.png OUT.png: blend half-transparent edge pixels onto white and keep
# a one-bit transparency mask, as GIF needs (no dark fringes on light panels).
matte() {
    "$CONVERT" "$1" \( +clone -alpha extract -threshold 35% \) \
        \( -clone 0 -background white -alpha remove -alpha off \) -delete 0 +swap \
        -compose CopyOpacity -composite "$2"
}

# frames KIND CODEPOINT EDGE: writes $WORK/f_NN.png and prints the frame delay
# in 1/100 s.
frames() {
    local kind=$1 cp=$2 edge=$3 i=0 f
    rm -f "$WORK"/f_*.png
    local small=$(( edge * 6 / 7 ))
    case $kind in
        bounce)
            render "$cp" "$small" "$WORK/base.png"
            local pad=$(( (edge - small) / 2 ))
            for dy in 0 2 5 7 5 2; do
                "$CONVERT" -size "${edge}x${edge}" xc:none "$WORK/base.png" \
                    -geometry "+${pad}+$(( edge - small - dy ))" -composite "$WORK/f_$(printf %02d $i).png"
                i=$((i + 1))
            done
            echo 9 ;;
        wobble|spin)
            render "$cp" "$small" "$WORK/base.png"
            local angles="0 10 16 10 0 -10 -16 -10"
            [[ $kind == spin ]] && angles="0 45 90 135 180 225 270 315"
            for a in $angles; do
                "$CONVERT" "$WORK/base.png" -background none -rotate "$a" \
                    -gravity center -extent "${edge}x${edge}" "$WORK/f_$(printf %02d $i).png"
                i=$((i + 1))
            done
            echo 10 ;;
        pulse)
            render "$cp" "$edge" "$WORK/base.png"
            for p in 100 94 86 80 86 94; do
                "$CONVERT" "$WORK/base.png" -resize "${p}%" -background none \
                    -gravity center -extent "${edge}x${edge}" "$WORK/f_$(printf %02d $i).png"
                i=$((i + 1))
            done
            echo 10 ;;
        shake|poke)
            render "$cp" "$small" "$WORK/base.png"
            local pad=$(( (edge - small) / 2 ))
            local offsets="0 -4 4 -4 4 0"
            [[ $kind == poke ]] && offsets="-4 -2 1 4 4 1"
            for dx in $offsets; do
                "$CONVERT" -size "${edge}x${edge}" xc:none "$WORK/base.png" \
                    -geometry "+$(( pad + dx ))+${pad}" -composite "$WORK/f_$(printf %02d $i).png"
                i=$((i + 1))
            done
            echo 7 ;;
        alt:*)
            render "$cp" "$edge" "$WORK/f_00.png"
            render "${kind#alt:}" "$edge" "$WORK/f_01.png"
            echo 55 ;;
        *) die "unknown animation '$kind' for $cp" ;;
    esac
}

make_picture() {
    local cp=$1 file=$2 anim=$3 edge=${4:-64} out="$PICTURES_DIR/$2"
    case $file in
        *.gif)
            if [[ -n $anim ]]; then
                local delay f
                delay=$(frames "$anim" "$cp" "$edge")
                for f in "$WORK"/f_*.png; do matte "$f" "$f"; done
                "$CONVERT" -delay "$delay" -dispose Background "$WORK"/f_*.png -loop 0 "$out"
            else
                render "$cp" "$edge" "$WORK/still.png"
                matte "$WORK/still.png" "$WORK/still.png"
                "$CONVERT" "$WORK/still.png" "$out"
            fi ;;
        *.jpg)
            [[ -z $anim ]] || die "$file: only GIF pictures can move"
            render "$cp" "$edge" "$WORK/still.png"
            "$CONVERT" "$WORK/still.png" -background white -alpha remove -alpha off \
                -strip -quality 88 -sampling-factor 1x1 "$out" ;;
        *.bmp)
            [[ -z $anim ]] || die "$file: only GIF pictures can move"
            render "$cp" "$edge" "$WORK/still.png"
            "$CONVERT" "$WORK/still.png" -background white -alpha remove -alpha off \
                -type TrueColor "BMP3:$out" ;;
        *) die "$file: unknown picture format" ;;
    esac
}

make_pictures() {
    rm -rf "$PICTURES_DIR"
    mkdir -p "$PICTURES_DIR"
    local manifest="$LIBRARY/manifest.tsv"
    printf 'category\tdescription\tfile\tseries\n' > "$manifest"
    local cp file category description series anim size n=0
    declare -A seen=()
    while IFS='|' read -r cp file category description series anim size; do
        [[ -n $cp ]] || continue
        [[ $file =~ ^[a-z0-9_]+\.(gif|jpg|bmp)$ ]] || die "bad file name '$file'"
        [[ -z ${seen[$file]:-} ]] || die "file name '$file' used twice"
        if [[ $category == 系列 ]]; then
            [[ -n $series ]] || die "$file: a series member needs a series name"
        else
            [[ " ${CATEGORIES//$'\n'/ } " == *" $category "* ]] || die "$file: unknown category '$category'"
            [[ -z $series ]] || die "$file: only 系列 rows belong to a series"
        fi
        seen[$file]=1
        make_picture "$cp" "$file" "$anim" "$size"
        printf '%s\t%s\t%s\t%s\n' "$category" "$description" "$file" "$series" >> "$manifest"
        n=$((n + 1))
    done <<< "$PICTURES"
    echo "pictures: $n"
}

# A ring of N dots; the dot at the head is dark green and the ones behind it
# fade towards light green. One frame per head position, on white.
spinner() {
    local edge=$1 dots=$2 radius=$3 dot=$4 delay=$5 out=$6
    local frames=()
    local f k
    for (( f = 0; f < dots; f++ )); do
        local draw=()
        for (( k = 0; k < dots; k++ )); do
            local age=$(( (f - k + dots) % dots ))
            local colour=$GREEN_LIGHT
            if (( age == 0 )); then colour=$GREEN
            elif (( age == 1 )); then colour="#A7BB3B"
            elif (( age == 2 )); then colour="#C3D962"
            fi
            local xy
            xy=$(awk -v c="$edge" -v r="$radius" -v k="$k" -v n="$dots" -v d="$dot" 'BEGIN {
                a = 2 * 3.14159265 * k / n - 3.14159265 / 2
                x = c / 2 + r * cos(a); y = c / 2 + r * sin(a)
                printf "%.2f,%.2f %.2f,%.2f", x, y, x + d, y }')
            draw+=(-fill "$colour" -draw "circle $xy")
        done
        local frame="$WORK/s_$(printf %02d "$f").png"
        "$CONVERT" -size "${edge}x${edge}" xc:white "${draw[@]}" "$frame"
        frames+=("$frame")
    done
    "$CONVERT" -delay "$delay" "${frames[@]}" -loop 0 -layers Optimize "$out"
}

make_loading_pictures() {
    mkdir -p "$IMAGES_DIR"
    rm -f "$IMAGES_DIR/smLoad.gif" "$IMAGES_DIR/LOAD.GIF" "$IMAGES_DIR/tb.ico"
    spinner 39 8 12 3.2 10 "$IMAGES_DIR/smLoad.gif"
    spinner 80 12 27 5 8 "$WORK/load.gif"
    mv "$WORK/load.gif" "$IMAGES_DIR/LOAD.GIF"

    # Tray icon: a round green face with a smile, orange cheeks and tongue.
    cat > "$WORK/tray.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" width="48" height="48">
  <circle cx="24" cy="24" r="21.5" fill="$GREEN_LEAF" stroke="$GREEN" stroke-width="3"/>
  <ellipse cx="17" cy="19" rx="3" ry="4" fill="#1F2A06"/>
  <ellipse cx="31" cy="19" rx="3" ry="4" fill="#1F2A06"/>
  <circle cx="18" cy="17.5" r="1.1" fill="#FFFFFF"/>
  <circle cx="32" cy="17.5" r="1.1" fill="#FFFFFF"/>
  <ellipse cx="10.5" cy="27.5" rx="3.4" ry="2.4" fill="$ORANGE"/>
  <ellipse cx="37.5" cy="27.5" rx="3.4" ry="2.4" fill="$ORANGE"/>
  <path d="M14.5 27.5 Q24 38.5 33.5 27.5" fill="none" stroke="#1F2A06" stroke-width="3.2" stroke-linecap="round"/>
  <path d="M20.5 32.6 Q24 36.6 27.5 32.6 Q24 34 20.5 32.6 Z" fill="$ORANGE"/>
</svg>
SVG
    local s sizes=()
    for s in 16 32 48; do
        "$RSVG" -w "$s" -h "$s" "$WORK/tray.svg" -o "$WORK/tray_$s.png"
        sizes+=("$WORK/tray_$s.png")
    done
    "$CONVERT" "${sizes[@]}" "$IMAGES_DIR/tb.ico"
    echo "loading pictures and tray icon: done"
}

ensure_tools
ensure_svg_dir
make_pictures
make_loading_pictures
