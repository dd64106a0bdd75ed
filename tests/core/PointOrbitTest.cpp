// The orbit behind a point of a region scan: on every point of a scan of each equation, the
// cell found is the one the point was drawn on and the verdict explained is the point's,
// the second point of a cell that plots twice included.
#include <gtest/gtest.h>

#include <set>

#include "Recorder.h"
#include "modes/PointOrbit.h"

namespace orbitscope {
namespace {

using testing::Recorder;

struct ScanCase {
    int equation;
    const char *a1From, *a1To, *a2From, *a2To, *step;
};

// The default plane of each equation, and a corner of it at a finer step where cells plot
// twice: a verdict in the last iterations, then the late test.
constexpr ScanCase kScans[] = {
    {0, "-5", "5", "-5", "5", "0,25"},        {1, "-5", "5", "-5", "5", "0,25"},
    {2, "-5", "5", "-5", "5", "0,25"},        {3, "-5", "5", "-5", "5", "0,25"},
    {0, "-1", "-0,9", "0,6", "0,66", "0,02"},
};

TEST(OrbitOfPoint, ExplainsEveryPointsOwnVerdict) {
    std::set<int> verdictsSeen;
    std::size_t secondPoints = 0;
    for (const ScanCase& row : kScans) {
        Recorder scan;
        scan.inputs.equation = row.equation;
        scan.inputs.Text(kA11Box) = "0,5";
        scan.inputs.Text(kA22Box) = "0,5";
        scan.inputs.Text(Box::Edit3) = row.a1From;
        scan.inputs.Text(Box::Edit10) = row.a1To;
        scan.inputs.Text(Box::Edit5) = row.a2From;
        scan.inputs.Text(Box::Edit11) = row.a2To;
        scan.inputs.Text(kStepBox) = row.step;
        scan.Start();
        const std::vector<PlotPoint> points = scan.series.Points();
        ASSERT_FALSE(points.empty());
        // As the window hands them over: copied out of its plot.
        PointChunks drawn;
        for (const PlotPoint& point : points) drawn.Add(point);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointOrbit orbit = OrbitOfPoint(scan.state, scan.inputs, drawn, i);
            EXPECT_EQ(static_cast<int>(orbit.PointVerdict()), points[i].verdict)
                << "equation " << row.equation << ", point " << i;
            EXPECT_EQ(static_cast<double>(orbit.a1), points[i].x) << "point " << i;
            EXPECT_EQ(static_cast<double>(orbit.a2), points[i].y) << "point " << i;
            verdictsSeen.insert(points[i].verdict);
            secondPoints += orbit.reason;
        }
    }
    EXPECT_EQ(verdictsSeen.size(), static_cast<std::size_t>(kVerdictCount));
    EXPECT_GT(secondPoints, 0U);
}

TEST(OrbitOfPoint, RefusesAPointOffTheGrid) {
    Recorder scan;
    scan.inputs.Text(kStepBox) = "1";
    scan.Start();
    CollectedSeries moved;
    moved.AddXY({123.0, 4.0, 0, 0});
    EXPECT_THROW(OrbitOfPoint(scan.state, scan.inputs, moved.chunks, 0), Exception);
}

}  // namespace
}  // namespace orbitscope
