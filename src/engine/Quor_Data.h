#pragma once
// The global state of the measuring application: one object, Q, whose fields
// every unit reads and writes directly. It is assembled from one fragment per
// area so that each area declares its own variables next to its meaning.
//
// Every field starts zero, empty or nil, as at program load; the working values
// come from start-up and the factory defaults.
#include "engine/Quor_Data_Memory.h"
#include "engine/Quor_Data_Cfg.h"
#include "engine/Quor_Data_Loop.h"
#include "engine/Quor_Data_Para.h"
#include "engine/Quor_Data_State.h"
#include "engine/Quor_Data_Simul.h"
#include "engine/Quor_Data_Curves.h"
#include "engine/Quor_Data_Main_Scr.h"
#include "engine/Quor_Data_Display.h"
#include "engine/Quor_Data_Execute.h"
#include "engine/Quor_Data_Restart.h"
#include "engine/Quor_Data_Link.h"
#include "engine/Quor_Data_MD.h"
#include "engine/Quor_Data_Tour.h"

struct TQuor_Data : TQuor_Data_State, TQuor_Data_Para, TQuor_Data_Cfg, TQuor_Data_Memory, TQuor_Data_Simul, TQuor_Data_Loop, TQuor_Data_Curves, TQuor_Data_Display, TQuor_Data_Main_Scr, TQuor_Data_Execute, TQuor_Data_Restart, TQuor_Data_Link,
                    TQuor_Data_MD, TQuor_Data_Tour {
  bool operator==(const TQuor_Data&) const = default;
};

extern TQuor_Data Q;

// Puts every field of Q back to zero, empty or nil, in place (the object holds
// several megabytes, so never through a temporary).
void Reset_Quor_Data();
