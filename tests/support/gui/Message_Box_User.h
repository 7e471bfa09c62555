#pragma once
// Plays the user at the real message box (no handler in its place): at each
// pass of a timer it answers the box that is up, the innermost one, in one
// of the ways a user or the tour does. A box the input never reaches is
// closed after many passes and counted, so that such a fault fails a test
// instead of hanging it.
//   gui::test::Message_Box_User user(gui::test::Message_Box_User::Way::Return);
//   ... code that shows message boxes ...
//   EXPECT_EQ(user.Forced(), 0);
#include <memory>
#include <string>
#include <vector>

namespace gui::test {

class Message_Box_User {
 public:
  enum class Way { Return, Space, Escape, Click_Ok, Tour_Return, Tour_Click_Ok };
  static constexpr Way All_Ways[] = {Way::Return,   Way::Space,       Way::Escape,
                                     Way::Click_Ok, Way::Tour_Return, Way::Tour_Click_Ok};
  static const char* Name(Way w);

  explicit Message_Box_User(Way w);
  ~Message_Box_User();
  Message_Box_User(const Message_Box_User&) = delete;
  Message_Box_User& operator=(const Message_Box_User&) = delete;

  // The boxes the input never reached, closed by force.
  int Forced() const;
  // The texts of the boxes seen, in the order they came up.
  const std::vector<std::string>& Texts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui::test
