/*
 * Answers message boxes from a timer that rearms itself, so it works while the code under test is
 * blocked inside a box. Each pass looks at the text now shown, and the pass count decides between
 * waiting, answering and closing by force. The state is shared with the pending timer call, which
 * can outlive the user object and then only sees that it must stop.
 */
#include "support/gui/Message_Box_User.h"

#include "platform/gui/Application.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Testing.h"

namespace gui::test {

namespace {
constexpr int Pass_ms = 10;
constexpr int Passes_Between_Answers = 20;
constexpr int Passes_Before_Force = 300;
}  // namespace

// Shared with the timer's passes, so that a pass after the user is gone
// finds it stopped.
struct Box_User_State {
  Message_Box_User::Answer answer;
  bool alive = true;
  std::string current;
  int passes = 0;
  int forced = 0;
  std::vector<std::string> texts;
};

namespace {

void Pass(const std::shared_ptr<Box_User_State>& s) {
  if (!s->alive) return;
  const std::string text = testing::Message_Box_Shown();
  if (text.empty()) {
    s->passes = 0;
  } else {
    if (s->passes == 0 || text != s->current) {
      s->current = text;
      s->passes = 0;
      s->texts.push_back(text);
    }
    // A new box is answered at pass 1, then at 21, 41 and so on up to 281; pass 301 closes it,
    // after about three seconds.
    if (++s->passes > Passes_Before_Force) {
      ++s->forced;
      s->passes = 0;
      testing::Close_Message_Box_Shown();
    } else if (s->passes % Passes_Between_Answers == 1) {
      s->answer();
    }
  }
  Application::Instance().Run_After(Pass_ms, [s] { Pass(s); });
}

}  // namespace

Message_Box_User::Answer Message_Box_User::Key(std::uint16_t Vk) {
  return [Vk] { Injector().Key_Down(Vk); };
}

Message_Box_User::Message_Box_User(Answer A) : state_(std::make_shared<Box_User_State>()) {
  state_->answer = std::move(A);
  Application::Instance().Run_After(Pass_ms, [s = state_] { Pass(s); });
}

Message_Box_User::~Message_Box_User() { state_->alive = false; }

int Message_Box_User::Forced() const { return state_->forced; }

const std::vector<std::string>& Message_Box_User::Texts() const { return state_->texts; }

}  // namespace gui::test
