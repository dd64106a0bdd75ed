// Growing a branch. Its points are Φ(σ) = G^n(a + w(t)·(G(a) − a)), σ = n + t, where G is the
// map's p-th power (twice, where the multiplier is negative and G would swap the sides), a the
// point 10^-8 from the saddle along the eigen-direction, and w(t) = (Λ^t − 1)/(Λ − 1) with Λ the
// multiplier of G, so that Φ runs on at the speed it ends one level with. A point is taken at
// the next σ whose step from the last point keeps within the bounds; the step in σ halves until
// it does, and doubles after a step well within them.
#include "engine/ManifoldBranch.h"

#include <optional>
#include <string>

#include "platform/Errors.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// How far from the saddle, against its size, the branch leaves it after one level: the segment
// to there lies off the manifold by the square of this, times the manifold's curvature.
constexpr Extended kLeaves = 1e-8L;
// Below this step in σ the rounding of σ itself is reached: the step is taken as it is.
constexpr Extended kFinestStep = 0x1p-40L;
// Map steps one point may take; past them the branch has stopped growing.
constexpr std::uint64_t kMostStepsPerPoint = 1u << 15;
// A level that lengthens the branch by less than this, against its size, has settled.
constexpr Extended kSettled = 1e-13L;
// Newton's method on a preimage: steps, and the step that has closed it.
constexpr int kPreimageSteps = 40;
constexpr Extended kPreimageCloses = 0x1p-60L;

Extended Distance(MapPoint a, MapPoint b) {
    return std::hypot(a.current - b.current, a.previous - b.previous);
}

// The angle between the segments a → b and b → c.
Extended Turn(MapPoint a, MapPoint b, MapPoint c) {
    const Extended u0 = b.current - a.current, u1 = b.previous - a.previous;
    const Extended v0 = c.current - b.current, v1 = c.previous - b.previous;
    return std::fabs(std::atan2((u0 * v1) - (u1 * v0), (u0 * v0) + (u1 * v1)));
}

// The distance of m from the line through a and b.
Extended OffChord(MapPoint a, MapPoint b, MapPoint m) {
    const Extended u0 = b.current - a.current, u1 = b.previous - a.previous;
    const Extended length = std::hypot(u0, u1);
    if (!(length > 0)) return Distance(a, m);
    return std::fabs((u0 * (m.previous - a.previous)) - (u1 * (m.current - a.current))) / length;
}

template <int k>
class Grower : public BranchCurve {
  public:
    Grower(const MapParameters& map, const Saddle& saddle, unsigned cyclePoint, unsigned side,
           ManifoldKind kind)
        : map_(map), saddle_(saddle), kind_(kind), cyclePoint_(cyclePoint) {
        const SaddlePoint& q = saddle.points[cyclePoint];
        const Extended mu = kind == ManifoldKind::Unstable ? saddle.multipliers[0].re
                                                           : 1 / saddle.multipliers[1].re;
        const unsigned powers = mu < 0 ? 2 : 1;
        stepsPerLevel_ = std::uint64_t{powers} * saddle.period;
        lambda_ = powers == 2 ? mu * mu : mu;
        const Direction v = kind == ManifoldKind::Unstable ? q.unstable : q.stable;
        const Extended offset =
            std::max(kLeaves / lambda_, kLeaves * kLeaves) * PointSize(q.at) * (side == 0 ? 1 : -1);
        a_ = {q.at.current + (offset * v.current), q.at.previous + (offset * v.previous)};
        // The first level from a, with the cycle's points as the guesses of its preimages.
        for (std::uint64_t j = 0; j < stepsPerLevel_; ++j) {
            const std::uint64_t back = (j + 1) % saddle.period;
            accepted_.push_back(
                saddle.points[(cyclePoint + saddle.period - back) % saddle.period].at);
        }
        acceptedLevels_ = 1;
        std::optional<MapPoint> b = Levels(a_, 1, trial_);
        if (!b) throw RunRefusedError("Многообразия: первый шаг ветви уходит за границу");
        firstLevel_ = trial_;
        b_ = *b;
        accepted_.clear();
        acceptedLevels_ = 0;
    }

    ManifoldBranch Grow(const ManifoldControl& control) override {
        ManifoldBranch branch;
        branch.kind = kind_;
        const MapPoint q = saddle_.points[branch.cyclePoint = cyclePoint_].at;
        const Extended size = PointSize(q);
        std::vector<ManifoldPoint>& points = branch.points;
        const auto add = [&](MapPoint z, Extended s, Extended sigma) {
            if (points.size() >= control.mostPoints) {
                throw RunRefusedError("Многообразия: ветви нужно больше " +
                                      std::to_string(control.mostPoints) +
                                      " точек; задайте длину меньше");
            }
            points.push_back({s, z.previous, z.current, sigma});
        };
        add(q, 0, -1);
        MapPoint before = q, last = a_;
        Extended s = Distance(q, a_);
        add(a_, s, 0);
        Extended sigma = 0, dSigma = 1.0L / 16;
        Extended levelStart = s;  // the length where the current level began
        while (s < control.length) {
            const Extended tried = sigma + dSigma;
            std::optional<MapPoint> next = At(tried, trial_);
            bool within = false;
            Extended step = 0, turn = 0;
            if (next) {
                step = Distance(last, *next);
                turn = Turn(before, last, *next);
                within = step <= control.largestStep && turn <= control.largestAngle &&
                         step * turn <= control.largestBend;
                // A fold between the two points leaves the middle one far off their chord.
                if (within && dSigma > kFinestStep) {
                    const std::optional<MapPoint> middle = At(sigma + (dSigma / 2), middle_);
                    within = middle && OffChord(last, *next, *middle) <= control.largestBend;
                }
            }
            if (!within && dSigma > kFinestStep) {
                dSigma /= 2;
                continue;
            }
            if (!next) {
                branch.end = BranchEnd::Escapes;
                break;
            }
            s += step;
            add(*next, s, tried);
            before = last;
            last = *next;
            sigma = tried;
            accepted_.swap(trial_);
            // A level that adds next to nothing to the length: the branch spirals or runs into
            // a sink.
            if (LevelOf(sigma) > acceptedLevels_) {
                if (s - levelStart <= kSettled * size) {
                    branch.end = BranchEnd::Settles;
                    break;
                }
                levelStart = s;
            }
            acceptedLevels_ = LevelOf(sigma);
            if ((acceptedLevels_ + 1) * stepsPerLevel_ > kMostStepsPerPoint) {
                branch.end = BranchEnd::Settles;
                break;
            }
            if (step <= control.largestStep / 2 && turn <= control.largestAngle / 2 &&
                step * turn <= control.largestBend / 2) {
                dSigma = std::min<Extended>(2 * dSigma, 1);
            }
        }
        return branch;
    }

    std::optional<MapPoint> At(Extended sigma) override { return At(sigma, middle_); }

  private:
    static std::uint64_t LevelOf(Extended sigma) {
        return static_cast<std::uint64_t>(std::floor(sigma));
    }

    // Φ(σ); none where the branch leaves the bound or the number range, or a preimage is not
    // found. The preimages taken on the way are left in `chain`.
    std::optional<MapPoint> At(Extended sigma, std::vector<MapPoint>& chain) {
        const std::uint64_t levels = LevelOf(sigma);
        const Extended t = sigma - static_cast<Extended>(levels);
        const Extended w = (std::pow(lambda_, t) - 1) / (lambda_ - 1);
        const MapPoint from{a_.current + (w * (b_.current - a_.current)),
                            a_.previous + (w * (b_.previous - a_.previous))};
        return Levels(from, levels, chain);
    }

    // G^levels(z), its preimages left in `chain`. A preimage's guess is the same step's of the
    // branch's last point, whose steps are one level fewer (σ moves a level at most) or as many;
    // one level fewer, the first level's steps from a lead the way.
    std::optional<MapPoint> Levels(MapPoint z, std::uint64_t levels, std::vector<MapPoint>& chain) {
        const std::uint64_t steps = levels * stepsPerLevel_;
        const bool backward = kind_ == ManifoldKind::Stable;
        const std::uint64_t lag = levels > acceptedLevels_ ? stepsPerLevel_ : 0;
        if (backward) chain.resize(steps);
        try {
            for (std::uint64_t j = 0; j < steps; ++j) {
                PollStopAt(j);
                if (!backward) {
                    z = StepMap<k>(map_, z);
                } else {
                    const MapPoint& guess = j < lag                      ? firstLevel_[j]
                                            : j - lag < accepted_.size() ? accepted_[j - lag]
                                                                         : z;
                    const std::optional<MapPoint> back = Preimage(z, guess);
                    if (!back) return std::nullopt;
                    chain[j] = z = *back;
                }
                if (Escaped(z)) return std::nullopt;
            }
        } catch (const FloatingPointError&) {
            return std::nullopt;
        }
        return z;
    }

    // The point the map takes to w: x(n) is w's x(n-1), and x(n-1) comes from the equation's
    // inverse, or from Newton's method on F from the guess's, where F is not single-valued.
    std::optional<MapPoint> Preimage(MapPoint w, MapPoint guess) const {
        const Extended current = w.previous;
        if (inverse_ != nullptr) {
            return MapPoint{current,
                            inverse_(map_.A1, map_.A2, map_.coefficient, w.current, current)};
        } else {
            Extended u = guess.previous;
            for (int step = 0; step < kPreimageSteps; ++step) {
                const MapPoint z{current, u};
                const Extended slope = SlopesAt<k>(map_, z).dPrevious;
                if (slope == 0) return std::nullopt;
                const Extended du = Checked((StepMap<k>(map_, z).current - w.current) / slope);
                u = Checked(u - du);
                if (std::fabs(du) <= kPreimageCloses * std::max<Extended>(1, std::fabs(u))) {
                    return MapPoint{current, u};
                }
            }
            return std::nullopt;
        }
    }

    const MapParameters& map_;
    // Taken by the map's index, not k: an address is no constant under the sanitizers.
    const PreviousOfF inverse_ = kEquations[map_.equation].previousOf;
    const Saddle& saddle_;
    ManifoldKind kind_;
    unsigned cyclePoint_;
    std::uint64_t stepsPerLevel_ = 1;
    Extended lambda_ = 2;
    MapPoint a_, b_;
    // For the stable kind: the preimages on the way to the first level's end, to the last point
    // taken (over acceptedLevels_ levels), and to the points last tried.
    std::vector<MapPoint> firstLevel_, accepted_, trial_, middle_;
    std::uint64_t acceptedLevels_ = 0;
};

}  // namespace

bool StableManifoldGrows(const MapParameters& map, const Saddle& saddle) {
    return IsEquation(map.equation) && kEquations[map.equation].readsPrevious &&
           saddle.multipliers[1].re != 0;
}

std::unique_ptr<BranchCurve> CurveOf(const MapParameters& map, const Saddle& saddle,
                                     unsigned cyclePoint, unsigned side, ManifoldKind kind) {
    std::unique_ptr<BranchCurve> curve;
    WithMap(map, [&](auto equation) {
        curve = std::make_unique<Grower<decltype(equation)::value>>(map, saddle, cyclePoint, side,
                                                                    kind);
    });
    return curve;
}

ManifoldBranch GrowBranch(const MapParameters& map, const Saddle& saddle, unsigned cyclePoint,
                          unsigned side, ManifoldKind kind, const ManifoldControl& control) {
    ManifoldBranch branch = CurveOf(map, saddle, cyclePoint, side, kind)->Grow(control);
    branch.side = side;
    return branch;
}

}  // namespace orbitscope
