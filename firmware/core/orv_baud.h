/* The UART's divider for a line rate, with the double-speed (U2X) choice
 * that comes nearer the rate; plain macros, so they fold at compile time. */
#ifndef ORV_BAUD_H
#define ORV_BAUD_H

#define ORV_BAUD_DIVISOR(u2x) ((u2x) ? 8UL : 16UL)
#define ORV_UBRR_WITH(f_cpu, baud, u2x) \
    (((f_cpu) + ORV_BAUD_DIVISOR(u2x) * (baud) / 2) / (ORV_BAUD_DIVISOR(u2x) * (baud)) - 1)
/* How far off the rate is, in parts of f_cpu: both choices share f_cpu, so
 * this compares their errors. */
#define ORV_BAUD_MISS(f_cpu, baud, u2x)                                                          \
    ((f_cpu) > ORV_BAUD_DIVISOR(u2x) * (baud) * (ORV_UBRR_WITH(f_cpu, baud, u2x) + 1)            \
         ? (f_cpu) - ORV_BAUD_DIVISOR(u2x) * (baud) * (ORV_UBRR_WITH(f_cpu, baud, u2x) + 1)      \
         : ORV_BAUD_DIVISOR(u2x) * (baud) * (ORV_UBRR_WITH(f_cpu, baud, u2x) + 1) - (f_cpu))
/* On a tie the normal speed wins: it samples each bit more often. */
#define ORV_BAUD_U2X(f_cpu, baud) (ORV_BAUD_MISS(f_cpu, baud, 1) < ORV_BAUD_MISS(f_cpu, baud, 0) ? 1 : 0)
#define ORV_BAUD_UBRR(f_cpu, baud) ORV_UBRR_WITH(f_cpu, baud, ORV_BAUD_U2X(f_cpu, baud))

#endif
