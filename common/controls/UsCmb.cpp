/*
 * A flat drop-down list built from three children: an arrow label (`m_pic2`), a viewport widget
 * (`m_pic1`) and a list-only combo box placed inside that viewport. layoutParts asks layoutUsCmb
 * where each part goes and records the frame rectangle `m_sh1`, which paintEvent fills and
 * outlines. applyColours styles the combo box so that its own border and arrow vanish behind that
 * frame and the arrow picture. A left press on the arrow reaches toggleList through eventFilter,
 * and a choice in the list moves focus to the arrow and raises Click. Most setters lay the control
 * out again, and readProperties applies each stored value through its setter.
 */
#include "common/controls/UsCmb.h"

#include "common/controls/PropertyBag.h"
#include "common/controls/SvgPixmap.h"
#include "common/controls/WindowPosition.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <limits>

namespace lumio {

namespace {

// The frame colour used by paintEvent; it matches the list border colour written into the style
// sheet in applyColours.
constexpr QColor FrameColour{0x98, 0xC5, 0x59};
// The arrow's size in logical pixels; the constructor makes the control this height plus 2 (18
// pixels) before the first layout.
constexpr QSize DefaultArrowSize{18, 16};

// Rendered through svgPixmap at the skin's pixel ratio, so the result is a null pixmap when the
// resource cannot be read.
QPixmap defaultArrow()
{
    return svgPixmap(QStringLiteral(":/skin/controls/arrow.svg"), DefaultArrowSize);
}

// The list opens below the control wherever the window stands: the toolkit places it from the
// window's position, which is asked of the window system first (see syncWithWindowSystem).
class PlacedComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The window's position is brought in line with the window system before the base class places
    // the popup from it.
    void showPopup() override
    {
        syncWithWindowSystem(this);
        QComboBox::showPopup();
    }
};

} // namespace

// Members are built in their declared order (`m_pic2`, `m_pic1`, `m_combo1`), so the viewport
// already exists when the combo box is created as its child.
UsCmb::UsCmb(QWidget* parent, UsCmbVariant variant)
    : QWidget(parent)
    , m_variant(variant)
    , m_pic2(new QLabel(this))
    , m_pic1(new QWidget(this))
    , m_combo1(new PlacedComboBox(m_pic1))
{
    m_pic2->setObjectName(QStringLiteral("Pic2"));
    m_pic1->setObjectName(QStringLiteral("Pic1"));
    m_combo1->setObjectName(QStringLiteral("Combo1"));

    // List-only: the user can pick items but cannot type text of their own.
    m_combo1->setEditable(false);
    m_combo1->setInsertPolicy(QComboBox::InsertAtBottom);
    m_combo1->setFocusPolicy(Qt::StrongFocus);
    // The arrow takes the focus after a choice so that the combo box does not keep a
    // highlighted text; the move may fail (a hidden control) and that is fine.
    m_pic2->setFocusPolicy(Qt::ClickFocus);
    m_pic2->setPixmap(defaultArrow());
    m_pic2->resize(DefaultArrowSize);
    // Arrow presses are handled in eventFilter, and raise keeps the arrow above the viewport,
    // which was created after it and would otherwise cover it.
    m_pic2->installEventFilter(this);
    m_pic2->raise();

    // activated fires only on a choice made by the user, including choosing the item that is
    // already selected, so Click is raised in that case too.
    connect(m_combo1, &QComboBox::activated, this, [this](int) {
        m_pic2->setFocus(Qt::OtherFocusReason);
        emit Click();
    });
    // currentTextChanged also fires for changes made in code, such as setCurrentIndex, RemoveItem
    // or Clear, so Change follows them as well.
    connect(m_combo1, &QComboBox::currentTextChanged, this, [this] { emit Change(); });

    // `m_text` is kept only for writeProperties; text() always reads the combo box.
    m_text = PlaceholderText;
    applyColours();
    // The width of 80 is a starting value that a host may change; layoutParts then fixes the
    // height.
    resize(80, DefaultArrowSize.height() + 2);
    layoutParts();
}

QString UsCmb::text() const
{
    return m_combo1->currentText();
}

// `m_text` is stored even when no item matches. The match is exact and case-sensitive, the first
// of several equal items wins, and Click is raised even when that item is already selected.
void UsCmb::setText(const QString& text)
{
    m_text = text;
    const int index = m_combo1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    m_combo1->setCurrentIndex(index);
    emit Click();
}

QString UsCmb::listIndex() const
{
    return QString::number(m_combo1->currentIndex());
}

// Examples: " 2 " selects item 2, "2.5" gives 2, "3.5" gives 4, "-1.2" rounds to -1 and clears the
// selection without raising Click, and "40000" or "abc" changes nothing.
void UsCmb::setListIndex(const QString& index)
{
    bool ok = false;
    const double value = index.trimmed().toDouble(&ok);
    if (!ok)
        return;
    // A 16-bit conversion: halves go to the even neighbour, values out of range are refused.
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return;
    const int wanted = static_cast<int>(rounded);
    if (wanted == -1) {
        m_combo1->setCurrentIndex(-1);
        return;
    }
    // An index outside the list is ignored, and so is any negative value other than -1.
    if (wanted < 0 || wanted >= m_combo1->count())
        return;
    m_combo1->setCurrentIndex(wanted);
    emit Click();
}

QString UsCmb::listCount() const
{
    return QString::number(m_combo1->count());
}

void UsCmb::setListCount(const QString&)
{
}

QPixmap UsCmb::buttonIcon() const
{
    return m_pic2->pixmap();
}

// A null icon keeps the label's current size; the Snaplet variant sets the arrow's width again in
// layoutParts in any case.
void UsCmb::setButtonIcon(const QPixmap& icon)
{
    m_pic2->setPixmap(icon);
    if (!icon.isNull())
        m_pic2->resize(icon.deviceIndependentSize().toSize());
    layoutParts();
}

bool UsCmb::locked() const
{
    return m_locked;
}

// toggleList also refuses while locked, so the arrow cannot open the list either.
void UsCmb::setLocked(bool locked)
{
    m_locked = locked;
    // A locked list shows its choice but takes no input.
    m_combo1->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
    m_combo1->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    layoutParts();
}

QColor UsCmb::foreColor() const
{
    return m_foreColor;
}

void UsCmb::setForeColor(const QColor& colour)
{
    m_foreColor = colour;
    applyColours();
}

QColor UsCmb::backColor() const
{
    return m_backColor;
}

// The layout is run again because layoutParts ends in update(), which repaints the frame's fill in
// the new colour.
void UsCmb::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    applyColours();
    layoutParts();
}

bool UsCmb::rightToLeft() const
{
    return m_rightToLeft;
}

void UsCmb::setRightToLeft(bool rightToLeft)
{
    m_rightToLeft = rightToLeft;
    m_combo1->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layoutParts();
}

// When a box with nothing selected gets its first item, the combo box selects that item by itself;
// the index is put back to -1 here. Example: an empty list, AddItem("a"), and the current index
// stays -1.
void UsCmb::AddItem(const QString& item)
{
    // A list-only box keeps "nothing selected" while it fills; only a choice selects.
    const int selected = m_combo1->currentIndex();
    m_combo1->addItem(item);
    if (selected < 0)
        m_combo1->setCurrentIndex(-1);
}

void UsCmb::Clear()
{
    m_combo1->clear();
}

void UsCmb::Refresh()
{
    m_combo1->update();
}

// Removing a lower index leaves the same item chosen at a smaller index; an index outside the list
// removes nothing.
void UsCmb::RemoveItem(qint16 index)
{
    // Removing the chosen item leaves nothing chosen rather than a neighbour.
    const bool wasSelected = index == m_combo1->currentIndex();
    m_combo1->removeItem(index);
    if (wasSelected)
        m_combo1->setCurrentIndex(-1);
}

// processEvents lets the popup actually show or hide before the caller continues, so isListOpen
// reflects the change straight away.
void UsCmb::toggleList()
{
    if (m_locked)
        return;
    if (isListOpen())
        m_combo1->hidePopup();
    else
        m_combo1->showPopup();
    QApplication::processEvents();
}

bool UsCmb::isListOpen() const
{
    return m_combo1->view() && m_combo1->view()->isVisible();
}

void UsCmb::writeProperties(PropertyBag& bag) const
{
    bag.write(QStringLiteral("Text"), m_text);
    bag.write(QStringLiteral("ForeColor"), m_foreColor);
    bag.write(QStringLiteral("Font"), font());
    bag.write(QStringLiteral("ButtonIcon"), buttonIcon());
    bag.write(QStringLiteral("Enabled"), isEnabled());
    bag.write(QStringLiteral("RightToLeft"), m_rightToLeft);
    bag.write(QStringLiteral("BackColor"), m_backColor);
    bag.write(QStringLiteral("Locked"), m_locked);
}

// Text is read first, while the host has usually loaded no items yet, so the stored text normally
// selects nothing. A missing or null icon falls back to the default arrow, and Locked is applied
// last.
void UsCmb::readProperties(const PropertyBag& bag)
{
    setText(bag.read(QStringLiteral("Text"), PlaceholderText).toString());
    setForeColor(bag.read(QStringLiteral("ForeColor"), QColor(Qt::black)).value<QColor>());
    // The ambient font is the parent's, which a child inherits when none is stored.
    if (bag.contains(QStringLiteral("Font")))
        setFont(bag.read(QStringLiteral("Font"), font()).value<QFont>());
    const auto icon = bag.read(QStringLiteral("ButtonIcon"), QPixmap()).value<QPixmap>();
    setButtonIcon(icon.isNull() ? defaultArrow() : icon);
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    setRightToLeft(bag.read(QStringLiteral("RightToLeft"), false).toBool());
    setBackColor(bag.read(QStringLiteral("BackColor"), QColor(Qt::white)).value<QColor>());
    setLocked(bag.read(QStringLiteral("Locked"), false).toBool());
}

// The height is fixed to the computed value, so a host can change only the width; setFixedHeight
// is skipped when the height already matches.
void UsCmb::layoutParts()
{
    const auto g = layoutUsCmb(m_variant, width(), m_pic2->size(), m_rightToLeft);
    m_pic1->setGeometry(g.pic1);
    m_combo1->setGeometry(g.combo);
    m_pic2->move(g.pic2.topLeft());
    if (m_variant == UsCmbVariant::Snaplet)
        m_pic2->resize(g.pic2.size());
    m_sh1 = g.sh1;
    if (height() != g.height)
        setFixedHeight(g.height);
    update();
}

// QColor::name gives "#rrggbb", so any alpha in the fore or back colour is dropped from the style
// sheet.
void UsCmb::applyColours()
{
    // The combo box is drawn flat: no border, no arrow of its own, the frame and the arrow
    // picture of this control stand in for them.
    m_combo1->setStyleSheet(QStringLiteral(
        "QComboBox { border: none; margin: 0; padding: 0 0 0 4px; background: %1; color: %2; }"
        "QComboBox::drop-down { width: 0; border: none; }"
        "QComboBox::down-arrow { image: none; width: 0; }"
        "QComboBox QAbstractItemView { border: 1px solid #98C559; background: %1; color: %2;"
        " selection-background-color: #DBEE81; selection-color: #4A5A0C; outline: 0; }")
        .arg(m_backColor.name(), m_foreColor.name()));
}

// The fill is inset by one pixel so that it stays inside the outline, and the outline is shrunk by
// one pixel because a one-pixel pen is drawn up to the rectangle's right and bottom edges.
void UsCmb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(m_sh1.adjusted(1, 1, -1, -1), m_backColor);
    painter.setPen(FrameColour);
    painter.drawRect(m_sh1.adjusted(0, 0, -1, -1));
}

void UsCmb::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void UsCmb::changeEvent(QEvent* event)
{
    // The combo box is given the control's font explicitly, and the layout is redone after the
    // change.
    if (event->type() == QEvent::FontChange) {
        m_combo1->setFont(font());
        layoutParts();
    } else if (event->type() == QEvent::EnabledChange) {
        layoutParts();
    }
    QWidget::changeEvent(event);
}

// Only a left press on the arrow is consumed; every other event, and every event of other objects,
// goes to the base class.
bool UsCmb::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pic2 && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        toggleList();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumio
