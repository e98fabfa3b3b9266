/* The steps that came and are not drawn yet, with the flow-control marks:
 * the device drops CTS when the ring fills past its high mark and raises it
 * again once it has drained to its low mark. Entries are whole steps, two
 * bytes each, so a mark counts bytes of the line. */
#ifndef ORV_RING_H
#define ORV_RING_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The entry that marks the end of a picture: no step byte is this large. */
#define ORV_RING_END 0xFF

struct orv_ring {
    uint8_t *bytes;
    uint16_t size; /* even */
    uint16_t head; /* next byte to take */
    uint16_t count;
    uint16_t high;
    uint16_t low;
    uint8_t ready; /* CTS: 1 while the line may send */
};

/* `storage` of `size` bytes (even); low < high <= size. */
void orv_ring_init(struct orv_ring *r, uint8_t *storage, uint16_t size, uint16_t high, uint16_t low);
/* Stores one entry; 0 when the ring is full and the entry was lost. */
uint8_t orv_ring_put(struct orv_ring *r, uint8_t first, uint8_t second);
/* Takes the oldest entry; 0 when there is none. */
uint8_t orv_ring_take(struct orv_ring *r, uint8_t *first, uint8_t *second);
uint8_t orv_ring_room(const struct orv_ring *r);
/* Drops the `count` newest entries, or all there are; the line may send again. */
void orv_ring_drop_newest(struct orv_ring *r, uint16_t count);

#ifdef __cplusplus
}
#endif

#endif
