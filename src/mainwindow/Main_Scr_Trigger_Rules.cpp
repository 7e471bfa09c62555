/*
 * Divides the profile memory among the trigger's sequences; each limit takes the other counts as
 * given, and the caller stores the result.
 */
#include "mainwindow/Main_Scr_Trigger_Rules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Trigger_Rules {

namespace {

int32_t Per_Sequence(int32_t Nb_Profiles_Max, int32_t Sequences) {
  return Nb_Profiles_Max / std::max<int32_t>(1, Sequences);
}

}  // namespace

int32_t Pre_Trigger_Limit(int32_t Nb_Profiles_Max, int32_t Sequences, int32_t Profiles) {
  // 1000 profiles over 3 sequences give 333 each, so 300 recorded ones leave 33 for the
  // pre-trigger.
  return static_cast<int32_t>(std::max<int64_t>(0, int64_t{Per_Sequence(Nb_Profiles_Max, Sequences)} - Profiles));
}

int32_t Profile_Limit(int32_t Nb_Profiles_Max, int32_t Sequences, int32_t Pre_Trigger, bool Mpx_Simultaneous) {
  if (Mpx_Simultaneous) return std::max(0, Nb_Profiles_Max);
  return static_cast<int32_t>(
      std::max<int64_t>(0, int64_t{Per_Sequence(Nb_Profiles_Max, Sequences)} - Pre_Trigger));
}

int32_t Sequence_Count(int32_t Value, int32_t Nb_Profiles_Max, int32_t Pre_Trigger, int32_t Profiles) {
  const int64_t Sum = int64_t{Pre_Trigger} + Profiles;
  if (Sum <= 0) return Value;
  const auto Limit = static_cast<int32_t>(std::max<int64_t>(0, Nb_Profiles_Max / Sum));
  // A negative Value passes through here, so the caller has to floor it.
  return std::min(Value, Limit);
}

int32_t Multiple_Of_Channels(int32_t Count, int32_t Channels) {
  if (Channels < 1) return Count;
  // With 4 channels, 10 becomes 8, and 3 becomes 0.
  return Count - Count % Channels;
}

bool Root_Name_Valid(const std::string& Name) {
  return !Name.empty() && Name.find_first_of("/\\") == std::string::npos;
}

}  // namespace Trigger_Rules
