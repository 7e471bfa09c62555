/*
 * Holds the release record the program reads its version-dependent settings from. Release()
 * returns the installed record, or the built-in current one while the pointer is null, so readers
 * get a valid record before anything is installed.
 */
#include "engine/Release.h"

#include <algorithm>

#include "engine/Quor_Const.h"
#include "engine/Ryn_Init.h"
#include "engine/Uti.h"

namespace {

const TRelease* g_release = nullptr;

}  // namespace

int32_t TRelease::Version() const { return Uti::ValVersion(Version_Txt); }

bool TRelease::Offers_Model(int32_t Model) const {
  return std::find(Simulated_Models.begin(), Simulated_Models.end(), Model) != Simulated_Models.end();
}

const TRelease& Current_Release() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const TRelease current = [] {
    TRelease r;
    r.Version_Txt = Ryn_Init::Program_Version_Txt;
    r.Last_Ladder_Step = 16;
    r.Newest_File_Version = 0;
    r.Simulated_Models = {Model_RynC, Model_RynD, Model_RynE};
    r.SX_Versions_Driven = {"4.5"};
    r.SX_Versions_Simulated = {"4.4"};
    return r;
  }();
  return current;
}

const TRelease& Release() { return g_release != nullptr ? *g_release : Current_Release(); }

void Install_Release(const TRelease* R) { g_release = R; }
