#pragma once
// Running statistics (mean, population standard deviation, maximum, minimum)
// over the last Length values added.
#include <cstdint>

#include "platform/os/Arr.h"

namespace Nv_MathCompo {
// Longest window of the statistics.
constexpr int32_t Nb_Max_Value = 10000;
}  // namespace Nv_MathCompo

class TNv_StatValue_V1 {
 public:
  TNv_StatValue_V1();

  int32_t Length() const { return FLength; }
  // Sets the window length (1 to Nb_Max_Value) and empties the window.
  void SetLength(int32_t Value);
  // Empties the window. Max and Min keep their values until the next Add.
  void Initialize();
  // Puts the value into the window, replacing the oldest once it is full, and
  // recomputes the statistics.
  void Add(double New_Value);

  double Mean() const { return FMean; }
  double Sigma() const { return FSigma; }
  // Extremes of every value added since the window was last emptied, also of
  // values that have since left the window.
  double Max() const { return FMax; }
  double Min() const { return FMin; }

 private:
  int32_t FStat_cnt = 0;  // values in the window
  int32_t FLength = 0;
  double FMean = 0;
  double FSigma = 0;
  double FMax = 0;
  double FMin = 0;
  int32_t Fj = 0;  // once full: position most recently overwritten
  os::Arr<double, 1, Nv_MathCompo::Nb_Max_Value> FValue;
};
