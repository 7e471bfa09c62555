#pragma once
// Parameter globals of one channel for the display set-up tests: 100 gates
// from 5 mm every 0.5 mm, a velocity scale of +-300 mm/s, echo scale 1024,
// 64 spectrum lines at 3141 mrad (+-92.5 mm/s), 200 TGC cells of 0.74 mm, 2D/3D depths
// from 10 mm every 0.5 mm with receiver factors 10, 20 and 30 Hz per code
// and a vector every second gate,
// and the factory channel colours.
namespace upper_test {

void Set_Display_Globals();

}  // namespace upper_test
