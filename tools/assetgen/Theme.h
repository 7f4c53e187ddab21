#pragma once
// The game's theme: a short march for chip voices that loops without a seam.

#include "assetgen/Synth.h"

namespace assetgen {

// The whole loop, one pass: its last sample leads straight into its first.
synth::Samples renderTheme();

}  // namespace assetgen
