#pragma once
// The recordings the guided tour replays, made by the program's own code
// from scenario sources of this tool: each recipe sets the parameters
// through the parameter routines, the scenario gives raw results as the
// instrument's DSP would (flows, echoes, multiplexer sequences; noise from a
// fixed seed), each passes through the profile loop's Get_Data_Profile on a
// virtual clock at the pace of the recipe's own set-up, the recorder's pause
// fixes the time origin on the first record, and the measurement-file writer
// stores them. The same recipe gives the same bytes on every run. Each
// program gets its own: the previous release's (Quorview4, RynC and RynD
// only) are written by that release's code, at its file version.
//   Demo_Data::Make_All("build/apps/DEMO_DATA");       // every recording
//   Demo_Data::Make_All("build/apps/release4/DEMO_DATA", Demo_Data::TRelease_Of::Release4);
//   Demo_Data::Make("Demo3", dir, 20);                 // a short one (fuzz seeds)
#include <cstdint>
#include <string>
#include <vector>

namespace Demo_Data {

// The program whose recordings are made: the current release, or the
// previous one (4.03.4).
enum class TRelease_Of { Current, Release4 };

// The recordings, by file name without its extension ("Demo1", ...).
std::vector<std::string> Names();

// Writes recording Name into Dir (which must exist) as Name + ".bdd". With
// Max_Profiles > 0 each block (each channel's turn with the multiplexer)
// holds at most that many profiles. Throws std::runtime_error when the
// program refuses the recipe or the file cannot be written.
void Make(const std::string& Name, const std::string& Dir, int32_t Max_Profiles = 0,
          TRelease_Of Release = TRelease_Of::Current);

// Every recording into Dir (created when missing).
void Make_All(const std::string& Dir, TRelease_Of Release = TRelease_Of::Current);

}  // namespace Demo_Data
