#pragma once
// Plays the user at the real message box (no handler in its place): at each
// pass of a timer it answers the box that is up, the innermost one, once,
// then again after some passes while that box stays. A box the answers never
// reach is closed after many passes and counted, so that such a fault fails
// a test instead of hanging it.
//   gui::test::Message_Box_User user(gui::test::Message_Box_User::Key(13));
//   ... code that shows message boxes ...
//   EXPECT_EQ(user.Forced(), 0);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui::test {

struct Box_User_State;

class Message_Box_User {
 public:
  using Answer = std::function<void()>;
  // A key (virtual-key code: 13 Return, 27 Escape, ' ' Space) typed through
  // the injector, the path of the keyboard's input and of the tour's.
  static Answer Key(std::uint16_t Vk);

  explicit Message_Box_User(Answer A);
  ~Message_Box_User();
  Message_Box_User(const Message_Box_User&) = delete;
  Message_Box_User& operator=(const Message_Box_User&) = delete;

  // The boxes the answers never reached, closed by force.
  int Forced() const;
  // The texts of the boxes seen, in the order they came up (a box seen again
  // once the one over it ended counts again).
  const std::vector<std::string>& Texts() const;

 private:
  std::shared_ptr<Box_User_State> state_;
};

}  // namespace gui::test
