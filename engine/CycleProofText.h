// A cycle's proof as the outputs write it: the CSV's `proved` cell and the line of the results
// list, the orbit window and the readout.
#pragma once

#include <string>
#include <string_view>

#include "engine/CycleProof.h"

namespace orbitscope {

// "attracting", "saddle", "repelling", or empty where the stability is not proved.
std::string_view ProvedName(const CycleProof& proof);

// «период 8 доказан: единственный в [0,513 ± 2,2E-16], притягивающий», or «период 8 не
// доказан: …» with the reason, the period being the one the cycle was given at.
std::string ProofLine(const CycleProof& proof);

}  // namespace orbitscope
