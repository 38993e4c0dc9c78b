// How many instructions a front panel lets run between two pumps during a run.
//
// A fixed count locks the pumps to the program: a loop whose length divides it is seen at
// the same point of the loop at every pump (the readouts always show one phase of it), and
// keyboard characters and timer ticks, which act at pumps, always reach it at that point.
// The counts vary instead, at random in a range around the mean, from a generator with a
// fixed seed, so that a run is repeatable.
#pragma once

#include <cstdint>

namespace kwarp16 {

class IntervaloBombas {
  public:
    // Counts from 3/4 of the mean to 5/4 of it (less one); the mean a power of two, 4 or more.
    explicit constexpr IntervaloBombas(uint32_t media)
        : FBase(media - media / 4), FMascara(media / 2 - 1) {}

    // Back to the start of the sequence.
    constexpr void Reinicia() { FEstado = Semente; }

    constexpr uint64_t Proximo() {
        // xorshift32; its high bits are the better ones.
        FEstado ^= FEstado << 13;
        FEstado ^= FEstado >> 17;
        FEstado ^= FEstado << 5;
        return FBase + ((FEstado >> 8) & FMascara);
    }

  private:
    static constexpr uint32_t Semente = 0x4B16A5C3;
    uint32_t FBase, FMascara;
    uint32_t FEstado = Semente;
};

} // namespace kwarp16
