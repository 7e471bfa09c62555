#pragma once
// The program's push button: a two-state toggle. Every enabled left press
// flips Status and fires OnChange_State; the handler decides what the press
// means (a command button sets itself back to Btn_Off). It paints a coloured
// face with a raised (Off) or sunken (On) border, an optional bitmap and a
// caption on one of five sides, and sizes itself to them at every paint.
//   auto* b = new TNv_Button_V1(panel);
//   b->SetCaption("Record"); b->SetCaption_Pos(T_Inside);
//   b->OnChange_State = [](gui::Control* s) { ... };
//   b->SetStatus(Btn_Off);   // from code: repaints, fires nothing
#include <cstdint>
#include <string>

#include "platform/gui/Custom_Control.h"

enum TBtn_State { Btn_On = 0, Btn_Off = 1 };
enum TCaption_Pos { T_Left = 0, T_right = 1, T_Top = 2, T_Bottom = 3, T_Inside = 4 };
enum TImage_Position { On_Center = 0, On_Left = 1 };

class TNv_Button_V1 : public gui::Custom_Control {
 public:
  explicit TNv_Button_V1(gui::Control* Owner);

  int32_t Width_Button() const { return FWidth_Button; }
  void SetWidth_Button(int32_t Value);
  int32_t Height_Button() const { return FHeight_Button; }
  void SetHeight_Button(int32_t Value);
  gui::TColor Color_BorderTL() const { return FColor_BorderTL; }
  void SetColor_BorderTL(gui::TColor Value);
  gui::TColor Color_BorderBR() const { return FColor_BorderBR; }
  void SetColor_BorderBR(gui::TColor Value);
  gui::TColor Color_Ground() const { return FColor_Ground; }
  void SetColor_Ground(gui::TColor Value);
  gui::TColor Color_Button_On() const { return FColor_Button_On; }
  void SetColor_Button_On(gui::TColor Value);
  gui::TColor Color_Button_Off() const { return FColor_Button_Off; }
  void SetColor_Button_Off(gui::TColor Value);
  gui::TColor Color_MOver() const { return FColor_MOver; }
  void SetColor_MOver(gui::TColor Value);
  bool Rounded() const { return FRounded; }
  void SetRounded(bool Value);
  int32_t NbPixRounded() const { return FNbPixRounded; }
  void SetNbPixRounded(int32_t Value);
  TBtn_State Status() const { return FStatus; }
  void SetStatus(TBtn_State Value);
  // Free text for the owner; stored without repaint.
  const std::string& Tag_Str() const { return FTag_Str; }
  void SetTag_Str(const std::string& Value) { FTag_Str = Value; }
  TCaption_Pos Caption_Pos() const { return FCaption_Pos; }
  void SetCaption_Pos(TCaption_Pos Value);
  int32_t Image_Xofs() const { return FImage_Xofs; }
  void SetImage_Xofs(int32_t Value);
  int32_t Image_Yofs() const { return FImage_Yofs; }
  void SetImage_Yofs(int32_t Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Name, style and family; height and colour come from Caption_Height and
  // Caption_Color at every paint.
  const gui::Font& Caption_Font() const { return FCaption_Font; }
  void SetCaption_Font(const gui::Font& Value);
  int32_t Caption_Height() const { return FCaption_Height; }
  void SetCaption_Height(int32_t Value);
  gui::TColor Caption_Color() const { return FCaption_Color; }
  void SetCaption_Color(gui::TColor Value);
  int32_t Caption_Xofs() const { return FCaption_Xofs; }
  void SetCaption_Xofs(int32_t Value);
  int32_t Caption_Yofs() const { return FCaption_Yofs; }
  void SetCaption_Yofs(int32_t Value);
  // Bitmaps of the resources by name; an unknown name draws nothing.
  const std::string& Image_Name_On() const { return FImage_Name_On; }
  void SetImage_Name_On(const std::string& Value);
  const std::string& Image_Name_Off() const { return FImage_Name_Off; }
  void SetImage_Name_Off(const std::string& Value);
  // Nominal bitmap size, used only to centre the bitmap on the face.
  int32_t Image_Size() const { return FImage_Size; }
  void SetImage_Size(int32_t Value);
  // A caption inside: the face takes the narrowest width that shows the
  // caption whole beside the bitmap on its left (10 pixels spare on each
  // side without one), the caption just right of the bitmap.
  void Fit_Face_To_Caption();
  bool Image_Visible() const { return FImage_Visible; }
  void SetImage_Visible(bool Value);
  TImage_Position Image_Position() const { return FImage_Position; }
  void SetImage_Position(TImage_Position Value);
  // Show the hand pointer while the pointer is over the button.
  bool Allow_MC_Change() const { return FAllow_MC_Change; }
  void SetAllow_MC_Change(bool Value);
  // Paint the face in Color_MOver while the pointer is over the button.
  bool Allow_MO_Change() const { return FAllow_MO_Change; }
  void SetAllow_MO_Change(bool Value);
  // Presses and pointer tracking are ignored and the caption is greyed.
  bool Disabled() const { return FDisabled; }
  void SetDisabled(bool Value);

  // Fires OnChange_State.
  void Change_State();

  gui::TNotify_Event OnChange_State;
  gui::TNotify_Event OnMouseEnter;
  gui::TNotify_Event OnMouseLeave;

 protected:
  // The gap between face and caption.
  static constexpr int32_t FMarge = 4;

  void Layout() override;
  void Paint() override;
  void Mouse_Down(gui::Mouse_Button Button, gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Move(gui::Shift_State Shift, int X, int Y) override;
  void Mouse_Enter() override;
  void Mouse_Leave() override;

  // The face colour of the moment: mouse-over, or the state's colour.
  gui::TColor Face_Color() const;

  int32_t FWidth_Button = 60;
  int32_t FHeight_Button = 20;
  gui::TColor FColor_BorderTL = 0xE0D2D0;
  gui::TColor FColor_BorderBR = 0x7D6550;
  gui::TColor FColor_Ground = 0xC0C0C0;
  gui::TColor FColor_Button_On = 0xFF8080;
  gui::TColor FColor_Button_Off = 0xA02020;
  gui::TColor FColor_MOver = 0x00FFFF;
  bool FRounded = false;
  int32_t FNbPixRounded = 5;
  TBtn_State FStatus = Btn_Off;
  std::string FTag_Str;
  TCaption_Pos FCaption_Pos = T_Top;
  int32_t FImage_Xofs = 0;
  int32_t FImage_Yofs = 0;
  std::string FCaption;
  gui::Font FCaption_Font;
  int32_t FCaption_Height = -11;
  gui::TColor FCaption_Color = 0x000000;
  int32_t FCaption_Xofs = 0;
  int32_t FCaption_Yofs = 0;
  std::string FImage_Name_On;
  std::string FImage_Name_Off;
  int32_t FImage_Size = 0;
  bool FImage_Visible = false;
  TImage_Position FImage_Position = On_Left;
  bool FAllow_MC_Change = false;
  bool FAllow_MO_Change = true;
  bool FDisabled = false;
  bool FMouse_Over_Btn = false;

  // Layout of the last paint: the face's top-left corner, the caption's
  // top-left corner and its width.
  int32_t Ixb = 0;
  int32_t Iyb = 0;
  int32_t X_Caption = 0;
  int32_t Y_Caption = 0;
  int32_t Lg_Caption = 0;

 private:
  void Publish_Properties();
  template <class T>
  void Store(T& Field, const T& Value);
  template <class T>
  void Store_Size(T& Field, const T& Value);
};
