// The module's functions, a file for each kind of work, each adding its own to the module.
// They take the box texts by option name (Inputs.h) and return plain tuples and arrays; the
// package's Python wraps them in the objects users see.
#pragma once

#include <pybind11/pybind11.h>

namespace orbitscope {

void AddScanCalls(pybind11::module_& module);      // the period map, whole or a tile
void AddOrbitCall(pybind11::module_& module);      // the particular solution and its analyses
void AddGridAnalyses(pybind11::module_& module);   // λ1, λ2 and the multistability count
void AddPeriodCalls(pybind11::module_& module);    // the true periods and the regimes
void AddSegmentCalls(pybind11::module_& module);   // the attractor diagram and the basins
void AddCurveCalls(pybind11::module_& module);     // the bifurcation curves and their branches
void AddManifoldCalls(pybind11::module_& module);  // the manifolds of a saddle

}  // namespace orbitscope
