#include "datafiles/File_Browse.h"

namespace File_Browse {

void Create_GetFile_Browse() {}
void Close_GetFile_Browse() {}
bool Open_GetFile_Browse() { return false; }
void Resize_Pnl_GetFile_Browse() {}
void Init_Preview_Display() {}
void Update_Preview_Display() {}

}  // namespace File_Browse
