/*
 * A circular queue of two-byte entries: puts go in behind the newest, takes come from head, and
 * ready follows the fill level with hysteresis.
 */
#include "orv_ring.h"

void orv_ring_init(struct orv_ring *r, uint8_t *storage, uint16_t size, uint16_t high, uint16_t low)
{
    r->bytes = storage;
    r->size = size;
    r->head = 0;
    r->count = 0;
    r->high = high;
    r->low = low;
    r->ready = 1;
}

uint8_t orv_ring_room(const struct orv_ring *r)
{
    return r->size - r->count >= 2;
}

uint8_t orv_ring_put(struct orv_ring *r, uint8_t first, uint8_t second)
{
    uint16_t at;
    if (!orv_ring_room(r))
        return 0;
    at = r->head + r->count;
    /* With size 8, head 6 and count 4, at is 10 and wraps to 2. Size and head are even, so at + 1
       stays inside the storage. */
    if (at >= r->size)
        at -= r->size;
    r->bytes[at] = first;
    r->bytes[at + 1] = second;
    r->count += 2;
    if (r->count >= r->high)
        r->ready = 0;
    return 1;
}

uint8_t orv_ring_take(struct orv_ring *r, uint8_t *first, uint8_t *second)
{
    if (r->count == 0)
        return 0;
    *first = r->bytes[r->head];
    *second = r->bytes[r->head + 1];
    r->head += 2;
    if (r->head == r->size)
        r->head = 0;
    r->count -= 2;
    /* Between the marks ready keeps its last value, so it does not flicker with each entry. */
    if (r->count <= r->low)
        r->ready = 1;
    return 1;
}

void orv_ring_drop_newest(struct orv_ring *r, uint16_t count)
{
    const uint16_t bytes = (uint16_t)(2 * count);
    /* The newest entries lie at the tail, so shortening count forgets them and head stays put. */
    r->count = bytes < r->count ? (uint16_t)(r->count - bytes) : 0;
    if (r->count <= r->low)
        r->ready = 1;
}
