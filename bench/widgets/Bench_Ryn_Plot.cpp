/*
 * Times the curve update of one plot widget, with form, axes, first curve and cursors built once
 * outside the timed loop. Messages are processed only before and after that loop, so work an
 * update leaves in the queue is not timed.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "widgets/Ryn_Plot.h"

namespace {

gui::Application& App() {
  // The 0 keeps a platform already chosen in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "bench_widgets";
  static char* argv[] = {name, nullptr};
  static gui::Application* app = new gui::Application(argc, argv);
  return *app;
}

}  // namespace

// One profile of a live display: a 1000-point curve on a 1000 x 400 plot,
// erased, grid redrawn and drawn again, with two cursors on it.
static void BM_Ryn_Plot_Update_Curve_And_Cursor(benchmark::State& state) {
  gui::Application& app = App();
  gui::Form form;
  form.Set_Client_Size(1000, 400);
  form.Set_Visible(true);
  auto* plot = new TRyn_Plot(&form);
  plot->Set_Bounds(0, 0, 1000, 400);
  auto& r = plot->XY_Curves[1];
  r.Legende_X = "Depth mm";
  r.Legende_Y = "Velocity mm/s";
  r.Vmin_X = 0;
  r.Range_X = 100;
  r.Vmin_Y = -500;
  r.Range_Y = 1000;
  app.Process_Messages();
  plot->Resize();

  std::vector<double> x(2048), y1(2048), y2(2048);
  // Only 1000 of the 2048 points are filled: x ends at 99.9 and y stays within ±400, inside the
  // axes set above.
  for (int i = 0; i < 1000; ++i) {
    x[i] = i * 0.1;
    y1[i] = 400 * std::sin(i * 0.02);
    y2[i] = 380 * std::sin(i * 0.02 + 0.3);
  }
  plot->Plot_Initialize(x, 1000, 1, 0x0000FF);
  plot->Add_New_Cursor(1, 250, 8, 0x00A000);
  plot->Add_New_Cursor(1, 750, 8, 0xA00000);

  bool odd = false;
  for (auto _ : state) {
    // Alternating two phase-shifted curves gives each update values that differ from the previous
    // ones.
    plot->Update_Curve_And_Cursor(odd ? y1 : y2, 1);
    odd = !odd;
  }
  state.SetItemsProcessed(state.iterations());
  app.Process_Messages();
}
BENCHMARK(BM_Ryn_Plot_Update_Curve_And_Cursor)->Unit(benchmark::kMicrosecond);
