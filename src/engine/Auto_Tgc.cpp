#include "engine/Auto_Tgc.h"

namespace Auto_Tgc {

TSearches& Searches() {
  static TSearches s;
  return s;
}

}  // namespace Auto_Tgc
