#include "flow2d3d/Simul_MD_Window.h"

#include <algorithm>

namespace Simul_MD_Window {

namespace {

struct TState {
  TStand_In Stand_In;
  TSimul_MD_Window* Installed = nullptr;
};

// Built on the first call, so the window can be asked for even while other static objects are
// being constructed.
TState& S() {
  static TState s;
  return s;
}

TRequest Request(const char* What) {
  TRequest r;
  r.What = What;
  return r;
}

// A plot of 800 x 400 pixels over 100 mm of depth and +-10 mm, until a test
// gives another.
constexpr TPlot_Frame Default_Frame{50, 450, 800, 400, 0, 100, -10, 20};

}  // namespace

TStand_In::TStand_In() { Clear(); }

void TStand_In::Clear() {
  Requests.clear();
  for (TPlot_Frame& f : Frame) f = Default_Frame;
  On_Process_Messages = nullptr;
  On_Draw_Curve = nullptr;
}

std::vector<TRequest> TStand_In::Of(const std::string& What) const {
  std::vector<TRequest> v;
  for (const TRequest& r : Requests)
    if (r.What == What) v.push_back(r);
  return v;
}

// Searches from the newest request back, so the latest caption wins. A caption set to "" and a
// control without a caption give the same answer.
std::string TStand_In::Last_Caption(const std::string& Name) const {
  for (auto it = Requests.rbegin(); it != Requests.rend(); ++it)
    if (it->What == "Set_Caption" && it->Name == Name) return it->Text;
  return "";
}

int32_t TStand_In::Count(const std::string& What) const {
  int32_t n = 0;
  for (const TRequest& r : Requests) n += r.What == What ? 1 : 0;
  return n;
}

void TStand_In::Set_Control_Visible(const std::string& Name, bool Visible) {
  TRequest r = Request("Set_Control_Visible");
  r.Name = Name;
  r.On = Visible;
  Requests.push_back(std::move(r));
}

void TStand_In::Set_Button_On(const std::string& Name, bool On) {
  TRequest r = Request("Set_Button_On");
  r.Name = Name;
  r.On = On;
  Requests.push_back(std::move(r));
}

void TStand_In::Set_Caption(const std::string& Name, const std::string& Text) {
  TRequest r = Request("Set_Caption");
  r.Name = Name;
  r.Text = Text;
  Requests.push_back(std::move(r));
}

void TStand_In::Simul_MD_Fixe_Display() { Requests.push_back(Request("Simul_MD_Fixe_Display")); }

void TStand_In::Process_Messages() {
  Requests.push_back(Request("Process_Messages"));
  if (On_Process_Messages) On_Process_Messages();
}

// A plot number outside 1 to 3 gives a frame of zeros, so Frame[0] is filled by Clear but not
// handed out here.
TPlot_Frame TStand_In::Plot_Frame(int32_t k) { return k >= 1 && k <= 3 ? Frame[k] : TPlot_Frame{}; }

void TStand_In::Set_Plot_Visible(int32_t k, bool Visible) {
  TRequest r = Request("Set_Plot_Visible");
  r.Plot = k;
  r.On = Visible;
  Requests.push_back(std::move(r));
}

void TStand_In::Set_Plot_Y_Range(int32_t k, double Range) {
  TRequest r = Request("Set_Plot_Y_Range");
  r.Plot = k;
  r.Range = Range;
  // The request is recorded for any k, but the stored frame changes for plots 1 to 3 only.
  if (k >= 1 && k <= 3) Frame[k].Range_Y = Range;
  Requests.push_back(std::move(r));
}

void TStand_In::Set_Plot_Y_Scale(int32_t k, double Vmin, double Range) {
  TRequest r = Request("Set_Plot_Y_Scale");
  r.Plot = k;
  r.Vmin = Vmin;
  r.Range = Range;
  if (k >= 1 && k <= 3) {
    Frame[k].Vmin_Y = Vmin;
    Frame[k].Range_Y = Range;
  }
  Requests.push_back(std::move(r));
}

void TStand_In::Resize_Plot(int32_t k) {
  TRequest r = Request("Resize_Plot");
  r.Plot = k;
  Requests.push_back(std::move(r));
}

void TStand_In::Plot_Initialize(int32_t k, std::span<const double> X, int32_t Nb_Points, int32_t No_Curve,
                                int32_t Color) {
  TRequest r = Request("Plot_Initialize");
  r.Plot = k;
  r.Curve = No_Curve;
  r.Color = Color;
  r.Count = Nb_Points;
  // The count is tested before the cast, because a negative one would become a huge size_t. With
  // Nb_Points 5 and three values in X, Count says 5 and Values holds 3.
  const size_t n = Nb_Points > 0 ? std::min<size_t>(static_cast<size_t>(Nb_Points), X.size()) : 0;
  r.Values.assign(X.begin(), X.begin() + static_cast<std::ptrdiff_t>(n));
  Requests.push_back(std::move(r));
}

void TStand_In::Update_Plot_Curve(int32_t k, std::span<const double> Y, int32_t No_Curve) {
  TRequest r = Request("Update_Plot_Curve");
  r.Plot = k;
  r.Curve = No_Curve;
  // Copied, because the span refers to the caller's buffer, which may be reused after the call.
  r.Values.assign(Y.begin(), Y.end());
  r.Count = static_cast<int32_t>(Y.size());
  Requests.push_back(std::move(r));
}

void TStand_In::Set_Plot_Pixels(int32_t k, std::span<const TPixel> Pixels) {
  TRequest r = Request("Set_Plot_Pixels");
  r.Plot = k;
  r.Pixels.assign(Pixels.begin(), Pixels.end());
  r.Count = static_cast<int32_t>(Pixels.size());
  Requests.push_back(std::move(r));
}

void TStand_In::Invalidate_Plot(int32_t k) {
  TRequest r = Request("Invalidate_Plot");
  r.Plot = k;
  Requests.push_back(std::move(r));
}

void TStand_In::Update_Plot(int32_t k) {
  TRequest r = Request("Update_Plot");
  r.Plot = k;
  Requests.push_back(std::move(r));
}

void TStand_In::Draw_Curve(int32_t c, std::span<const double> Y) {
  TRequest r = Request("Draw_Curve");
  r.Plot = c;
  r.Values.assign(Y.begin(), Y.end());
  r.Count = static_cast<int32_t>(Y.size());
  Requests.push_back(std::move(r));
  // Runs after the push, so the hook already finds this curve as the last request.
  if (On_Draw_Curve) On_Draw_Curve(c);
}

// Chosen anew on each call: an Install takes effect at the next Window(), while a reference kept
// from before still leads to the old window.
TSimul_MD_Window& Window() { return S().Installed != nullptr ? *S().Installed : S().Stand_In; }

// Stores the pointer without taking ownership, so W must be uninstalled before it is destroyed.
void Install(TSimul_MD_Window* W) { S().Installed = W; }

TStand_In& Stand_In() { return S().Stand_In; }

void Reset() {
  S().Installed = nullptr;
  S().Stand_In.Clear();
}

}  // namespace Simul_MD_Window
