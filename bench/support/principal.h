#pragma once
// The main of the benchmarks whose loads show progress windows: the
// widgets started on the offscreen platform, then the benchmarks run.

namespace rebano_sintetico {

int Principal_Con_Ventanas(int argc, char** argv);

}  // namespace rebano_sintetico
