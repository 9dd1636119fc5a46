/* The C interface of libsnaplet, built as another program would: against the installed header
 * and library found through pkg-config. Without a library recorded, ImgURL must fail with no
 * window. */
#include <snaplet/Snaplet.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

#define CHECK(cond)                                                          \
    do {                                                                     \
        if (!(cond)) {                                                       \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                      \
        }                                                                    \
    } while (0)

static int64_t ticks(void* context)
{
    return *(int64_t*)context;
}

static void encodes(const char* in, const char* expected)
{
    char* out = snaplet_utf8_encode_uri(in);
    CHECK(out != NULL && strcmp(out, expected) == 0);
    if (out && strcmp(out, expected) != 0)
        fprintf(stderr, "  %s gave %s, expected %s\n", in, out, expected);
    snaplet_free(out);
}

int main(void)
{
    encodes("abc", "abc");
    encodes("\xc3\xa9", "%C3%A9");                 /* é */
    encodes("\xe4\xb8\xad a%", "%E4%B8%AD a%");   /* 中 a% */
    encodes("", "");
    CHECK(snaplet_utf8_encode_uri(NULL) == NULL);

    int64_t now = 1000;
    snaplet_count* meter = snaplet_count_new(ticks, &now);
    CHECK(meter != NULL);
    snaplet_count_clear(meter);
    snaplet_count_set_count_start(meter, 100);
    now = 3000;
    snaplet_count_count(meter, 400);
    CHECK(snaplet_count_get_count_start(meter) == 100);
    CHECK(snaplet_count_count_end(meter) == 500);
    CHECK(snaplet_count_total_tick_count(meter) == 2000);
    CHECK(snaplet_count_total_speed(meter) == 200);
    CHECK(snaplet_count_new_speed(meter) == 1);
    /* The first reading counts from 0: setting CountStart does not move the last count. */
    CHECK(snaplet_count_speed(meter) == 250);
    CHECK(snaplet_count_new_speed(meter) == 0);
    snaplet_count_free(meter);

    /* The real clock: nothing counted yet, no time passed. */
    meter = snaplet_count_new(NULL, NULL);
    CHECK(snaplet_count_total_speed(meter) == 0);
    snaplet_count_free(meter);

    CHECK(snaplet_img_url("http://127.0.0.1:9/a.gif") == SNAPLET_NO_LIBRARY);
    CHECK(strlen(snaplet_last_error()) > 0);

    if (failures)
        fprintf(stderr, "%d checks failed\n", failures);
    else
        printf("all checks passed\n");
    return failures ? 1 : 0;
}
