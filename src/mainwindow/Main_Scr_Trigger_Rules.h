#pragma once
// The limits the trigger panel puts on its counts so that every sequence of
// the trigger fits the profile memory, and the checks of the names of the
// automatically stored files.
#include <cstdint>
#include <string>

namespace Trigger_Rules {

// Pre-trigger profiles that fit beside Profiles recorded ones in each of
// Sequences sequences (a count below 1 taken as 1); never below 0.
int32_t Pre_Trigger_Limit(int32_t Nb_Profiles_Max, int32_t Sequences, int32_t Profiles);

// Recorded profiles allowed: with the simultaneous multiplexer trigger all
// of the memory (the channels share each profile), else what each of the
// sequences leaves beside the pre-trigger profiles; never below 0.
int32_t Profile_Limit(int32_t Nb_Profiles_Max, int32_t Sequences, int32_t Pre_Trigger, bool Mpx_Simultaneous);

// The sequence count kept of a typed Value: cut to what the memory holds of
// sequences of Pre_Trigger + Profiles profiles. Without profiles in a
// sequence nothing limits it and Value is kept.
int32_t Sequence_Count(int32_t Value, int32_t Nb_Profiles_Max, int32_t Pre_Trigger, int32_t Profiles);

// Count rounded down to a multiple of Channels (Channels below 1 leave it).
int32_t Multiple_Of_Channels(int32_t Count, int32_t Channels);

// A root name the automatic stores can append "_<n>.bdd" to inside the data
// directory: not empty and without a directory separator.
bool Root_Name_Valid(const std::string& Name);

}  // namespace Trigger_Rules
