// SPDX-License-Identifier: MIT
#pragma once

// A nonnegative integer of up to 40,960 bits on the stack, with the few
// operations that exact decimal conversion needs: multiply by a small number
// or a power of five, add a small number, shift left, compare. The largest
// number the conversions build has about 38,600 bits (see their comments).

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "extended/soft_extended.hpp"

namespace orifice::detail {

class BigUnsigned {
 public:
  static constexpr std::size_t kCapacity = 640;  // 64-bit limbs

  BigUnsigned() noexcept = default;
  explicit BigUnsigned(Uint128 n) noexcept {
    limbs_[0] = static_cast<std::uint64_t>(n);
    limbs_[1] = static_cast<std::uint64_t>(n >> 64);
    size_ = limbs_[1] != 0 ? 2 : limbs_[0] != 0 ? 1 : 0;
  }

  // this x factor + addend.
  void MultiplyAdd(std::uint64_t factor, std::uint64_t addend) noexcept {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const Uint128 product = static_cast<Uint128>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) Push(carry);
  }

  // this x 5^n.
  void MultiplyByPowerOfFive(unsigned n) noexcept {
    constexpr std::uint64_t kFiveTo27 = 7450580596923828125ULL;  // the largest power of five below 2^64
    for (; n >= 27; n -= 27) MultiplyAdd(kFiveTo27, 0);
    std::uint64_t rest = 1;
    for (; n > 0; --n) rest *= 5;
    MultiplyAdd(rest, 0);
  }

  // this x 2^bits.
  void ShiftLeft(unsigned long bits) noexcept {
    if (size_ == 0) return;
    const std::size_t limbs = bits / 64;
    const unsigned shift = static_cast<unsigned>(bits % 64);
    if (size_ + limbs + 1 > kCapacity) std::abort();  // beyond every bound the conversions keep
    if (shift != 0) {
      limbs_[size_] = 0;
      for (std::size_t i = size_; i > 0; --i) {
        limbs_[i] = (limbs_[i] << shift) | (limbs_[i - 1] >> (64 - shift));
      }
      limbs_[0] <<= shift;
      if (limbs_[size_] != 0) ++size_;
    }
    if (limbs != 0) {
      std::copy_backward(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(size_),
                         limbs_.begin() + static_cast<std::ptrdiff_t>(size_ + limbs));
      std::fill_n(limbs_.begin(), limbs, 0);
      size_ += limbs;
    }
  }

  // The number of bits from the leading one; 0 for zero.
  unsigned long BitLength() const noexcept {
    if (size_ == 0) return 0;
    return 64 * size_ - static_cast<unsigned long>(std::countl_zero(limbs_[size_ - 1]));
  }

  // -1, 0 or 1 as a is below, equal to or above b.
  friend int Compare(const BigUnsigned& a, const BigUnsigned& b) noexcept {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i > 0; --i) {
      if (a.limbs_[i - 1] != b.limbs_[i - 1]) return a.limbs_[i - 1] < b.limbs_[i - 1] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Push(std::uint64_t limb) noexcept {
    if (size_ == kCapacity) std::abort();  // beyond every bound the conversions keep
    limbs_[size_++] = limb;
  }

  std::array<std::uint64_t, kCapacity> limbs_;  // limbs_[0] the least significant; those from size_ unset
  std::size_t size_ = 0;                        // no leading zero limb
};

// The sign of a x 2^aTwos - b x 2^bTwos: -1, 0 or 1. Shifts a or b in place
// (leaves it a x 2^(aTwos - bTwos), or the other way), only when the two are
// of one length then, so never beyond the longer one's length.
inline int CompareScaled(BigUnsigned& a, long aTwos, BigUnsigned& b, long bTwos) noexcept {
  const long aLength = static_cast<long>(a.BitLength()) + aTwos;
  const long bLength = static_cast<long>(b.BitLength()) + bTwos;
  if (a.BitLength() == 0 || b.BitLength() == 0) return a.BitLength() != 0 ? 1 : b.BitLength() != 0 ? -1 : 0;
  if (aLength != bLength) return aLength < bLength ? -1 : 1;
  if (aTwos > bTwos)
    a.ShiftLeft(static_cast<unsigned long>(aTwos - bTwos));
  else
    b.ShiftLeft(static_cast<unsigned long>(bTwos - aTwos));
  return Compare(a, b);
}

}  // namespace orifice::detail
