#include "engine/Quor_Data.h"

#include <new>

TQuor_Data Q;

void Reset_Quor_Data() {
  // Destroy and value-initialise in place: fields without an initialiser are
  // zeroed, strings emptied, pointers nil.
  Q.~TQuor_Data();
  new (&Q) TQuor_Data();
}
