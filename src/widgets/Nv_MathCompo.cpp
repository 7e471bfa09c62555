#include "widgets/Nv_MathCompo.h"

#include <cmath>

TNv_StatValue_V1::TNv_StatValue_V1() {
  FLength = 1000;
  Initialize();
}

void TNv_StatValue_V1::SetLength(int32_t Value) {
  // An empty or negative window would divide by a zero count and index
  // outside the values: the shortest window is one value.
  if (Value < 1) Value = 1;
  if (Value > Nv_MathCompo::Nb_Max_Value) Value = Nv_MathCompo::Nb_Max_Value;
  FLength = Value;
  Initialize();
}

void TNv_StatValue_V1::Initialize() {
  FStat_cnt = 0;
  FMean = 0;
  FSigma = 0;
  Fj = 0;
}

void TNv_StatValue_V1::Add(double New_Value) {
  if (FStat_cnt == FLength) {
    ++Fj;
    if (Fj > FLength) Fj = 1;
  }
  ++FStat_cnt;
  if (FStat_cnt > FLength) {
    FStat_cnt = FLength;
    FValue[Fj] = New_Value;
  } else {
    FValue[FStat_cnt] = New_Value;
  }

  double sum;
  if (FStat_cnt == 1) {
    FMax = FValue[1];
    FMin = FValue[1];
    sum = FValue[1];
  } else {
    // Max and Min are not reset here: they also cover values that have left
    // the window since it was last emptied.
    sum = 0;
    for (int32_t i = 1; i <= FStat_cnt; ++i) {
      const double v = FValue[i];
      if (!(FMax >= v)) FMax = v;
      if (FMin > v) FMin = v;
      sum += v;
    }
  }
  FMean = sum / FStat_cnt;

  double squares = 0;
  for (int32_t i = 1; i <= FStat_cnt; ++i) {
    const double d = FValue[i] - FMean;
    squares += d * d;
  }
  const double variance = squares / FStat_cnt;
  FSigma = variance > 0 ? std::sqrt(variance) : 0;
}
