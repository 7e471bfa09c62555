#pragma once
// The message panel's questions as a test sees them: every message shown is
// recorded in Questions and answered with the front of Answers (1, the
// accept button, once it is empty). While one lives it answers every
// message; its destructor gives the message panel back.
//   upper_test::Scripted_Questions Asked;
//   Asked.Answers = {2};                     // the first question: Cancel
//   ... EXPECT_EQ(Asked.Questions, (std::vector<upper_test::Question>{...}));
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Info.h"

namespace upper_test {

struct Question {
  std::string Title, Line1, Line2, Cancel, Accept;
  bool operator==(const Question&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Question& q) {
  return o << "{" << q.Title << " | " << q.Line1 << " | " << q.Line2 << " | " << q.Cancel << " | " << q.Accept << "}";
}

class Scripted_Questions {
 public:
  std::vector<Question> Questions;
  std::deque<int32_t> Answers;

  Scripted_Questions() {
    Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                       const std::string& c, const std::string& a) {
      Questions.push_back({t, l1, l2, c, a});
      if (Answers.empty()) return 1;
      const int32_t r = Answers.front();
      Answers.pop_front();
      return r;
    });
  }
  ~Scripted_Questions() { Info::Set_Show_Info_Handler(nullptr); }
  Scripted_Questions(const Scripted_Questions&) = delete;
  Scripted_Questions& operator=(const Scripted_Questions&) = delete;
};

}  // namespace upper_test
