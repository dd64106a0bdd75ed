// Intervals of Extended for proofs: Boost.Interval with every bound rounded outward on the x87.
#pragma once

#include <boost/numeric/interval.hpp>
#include <cfenv>

#include "platform/Extended.h"

namespace orbitscope {

namespace interval_lib = boost::numeric::interval_lib;

// The rounding is set upward once for a whole proof (UpwardRounding) rather than twice for each
// operation; a lower bound is then the negation of an upper one, −(−x − y) for x + y.
using Interval = boost::numeric::interval<
    Extended, interval_lib::policies<
                  interval_lib::save_state_nothing<interval_lib::rounded_arith_opp<Extended>>,
                  interval_lib::checking_base<Extended>>>;

// Holds the x87 unit (and SSE) at upward rounding while it lives; interval operations are only
// valid inside one. The mode before it is restored on the way out, also by an exception.
class UpwardRounding {
  public:
    UpwardRounding() : before_(std::fegetround()) { std::fesetround(FE_UPWARD); }
    ~UpwardRounding() { std::fesetround(before_); }
    UpwardRounding(const UpwardRounding&) = delete;
    UpwardRounding& operator=(const UpwardRounding&) = delete;

  private:
    int before_;
};

// The largest modulus in x.
inline Extended Magnitude(const Interval& x) {
    return std::max(-x.lower(), x.upper());
}

}  // namespace orbitscope
