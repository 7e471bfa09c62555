// The atomic writer of the os layer, through which every file the user keeps
// is written: the old file stays byte for byte until the new one is complete
// on the disk, and a failure at any stage (the temporary, a write cut short
// by a full disk, the sync, the rename) leaves no temporary and nothing under
// the target's name that was not completely written. Failures are injected
// (a full filesystem cannot be mounted in a test) and one is real: a file
// size limit cuts a write short in the kernel, as a full disk does. A scan
// of the program's sources checks that nothing outside the os layer opens a
// file for writing by itself.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/os/Binary_File.h"
#include "platform/os/Buffered_File.h"
#include "support/os/Temp_Dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Pattern(std::size_t n, int seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return b;
}

// The injected fault of one test, cleared whatever happens.
struct Fault_Scope {
  explicit Fault_Scope(const os::Write_Fault& f) { os::Set_Write_Fault(f); }
  ~Fault_Scope() { os::Set_Write_Fault({}); }
};

// A cut of the file size, as a full disk cuts a write: the kernel writes
// what fits and refuses the rest (EFBIG instead of ENOSPC).
class File_Size_Limit {
 public:
  explicit File_Size_Limit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cut = saved_;
    cut.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &cut) == 0;
  }
  ~File_Size_Limit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
  bool ok_ = false;
};

constexpr std::int64_t New_Bytes = 70000;

// The new file written the way the store writes it: through a buffered
// writer whose block is smaller than the file, so the bytes reach the disk
// in several writes.
void Write_Buffered(const std::string& path) {
  os::Buffered_Writer w(16384);
  w.Rewrite_Atomic(path);
  w.Write(Pattern(New_Bytes, 3));
  w.Close();
}

void Write_Whole(const std::string& path) {
  const Bytes b = Pattern(New_Bytes, 3);
  os::Write_File_Atomic(path, b.data(), New_Bytes);
}

struct Stage_Case {
  const char* Name;
  os::Write_Fault Fault;  // Stage None: no injected fault
  bool Real_Cut = false;  // a real write cut short by the file size limit
  std::string Reason;     // "" when the write succeeds
};

const Stage_Case Stage_Cases[] = {
    {"success", {}, false, ""},
    {"no temporary can be made", {os::Write_Stage::Create, 0, EACCES, ""}, false, std::strerror(EACCES)},
    {"disk full after 65536 bytes", {os::Write_Stage::Write, 65536, ENOSPC, ""}, false, std::strerror(ENOSPC)},
    {"disk full from the start", {os::Write_Stage::Write, 0, ENOSPC, ""}, false, std::strerror(ENOSPC)},
    {"write error", {os::Write_Stage::Write, 20000, EIO, ""}, false, std::strerror(EIO)},
    {"the sync fails", {os::Write_Stage::Sync, 0, EIO, ""}, false, std::strerror(EIO)},
    {"the rename fails", {os::Write_Stage::Rename, 0, EXDEV, ""}, false, std::strerror(EXDEV)},
    {"the kernel cuts a write short", {}, true, std::strerror(EFBIG)},
};

TEST(Atomic_Writer, A_Failure_At_Any_Stage_Keeps_The_Old_File_And_Leaves_No_Temporary) {
  const std::pair<const char*, std::function<void(const std::string&)>> writers[] = {
      {"buffered", Write_Buffered}, {"whole", Write_Whole}};
  for (const Stage_Case& c : Stage_Cases) {
    for (const auto& [writer_name, write] : writers) {
      for (const bool existing : {true, false}) {
        SCOPED_TRACE(std::string(c.Name) + ", " + writer_name + (existing ? ", over an old file" : ", a new file"));
        quor_test::Temp_Dir dir;
        const Bytes old = Pattern(71743, 1);
        if (existing) dir.Write("Run1.BDD", old);
        std::string reason;
        {
          Fault_Scope fault(c.Fault);
          File_Size_Limit limit(c.Real_Cut ? 50000 : RLIM_INFINITY);
          ASSERT_TRUE(!c.Real_Cut || limit.Ok());
          try {
            write(dir.File("Run1.BDD"));
          } catch (const EIn_Out_Error& e) {
            reason = e.Reason();
            EXPECT_NE(std::string(e.what()).find(dir.File("Run1.BDD")), std::string::npos) << e.what();
          }
        }
        EXPECT_EQ(reason, c.Reason);
        if (c.Reason.empty()) {
          EXPECT_EQ(dir.Read_Bytes("Run1.BDD"), Pattern(New_Bytes, 3));
          EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Run1.BDD"});
        } else if (existing) {
          EXPECT_EQ(dir.Read_Bytes("Run1.BDD"), old);
          EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Run1.BDD"});
        } else {
          EXPECT_TRUE(dir.Entries().empty());
        }
      }
    }
  }
}

// A run killed while it writes: the old file is whole at every moment, and
// the only other file is the temporary, named after the target.
TEST(Atomic_Writer, The_Old_File_Is_Whole_Until_The_New_One_Is_Complete) {
  quor_test::Temp_Dir dir;
  const Bytes old = Pattern(71743, 1);
  dir.Write("run1.bdd", old);
  {
    os::Buffered_Writer w(4096);
    w.Rewrite_Atomic(dir.File("RUN1.BDD"));
    EXPECT_EQ(w.Path(), dir.File("run1.bdd"));  // the existing name, whatever the case typed
    for (int i = 0; i < 20; ++i) {
      w.Write(Pattern(4000, i));
      EXPECT_EQ(dir.Read_Bytes("run1.bdd"), old);
    }
    const std::vector<std::string> now = dir.Entries();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_TRUE(os::Is_Temporary_Of(now[1], "run1.bdd")) << now[1];
    w.Finish();
    EXPECT_EQ(dir.Read_Bytes("run1.bdd"), old);  // finished, not yet in place
  }  // never put in place: the caller gave up
  EXPECT_EQ(dir.Read_Bytes("run1.bdd"), old);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"run1.bdd"});
}

// The files of one store: all finished before any is put in place, so a
// failure while one is written keeps every old file; a fault aimed at one
// target leaves the others alone.
TEST(Atomic_Writer, Files_Finished_Together_Are_Put_In_Place_Only_When_All_Are_Complete) {
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "the text export cannot be written" : "all written");
    quor_test::Temp_Dir dir;
    dir.Write("Run1.BDD", "old binary");
    dir.Write("Run1.ADD", "old text");
    Fault_Scope fault(fail ? os::Write_Fault{os::Write_Stage::Write, 10, ENOSPC, ".add"} : os::Write_Fault{});
    bool raised = false;
    try {
      os::Buffered_Writer bin, text;
      bin.Rewrite_Atomic(dir.File("Run1.BDD"));
      text.Rewrite_Atomic(dir.File("Run1.ADD"));
      bin.Write(Pattern(100, 1));
      text.Write(Pattern(100, 2));
      bin.Finish();
      text.Finish();
      text.Put_In_Place();
      bin.Put_In_Place();
    } catch (const EIn_Out_Error& e) {
      raised = true;
      EXPECT_NE(std::string(e.what()).find("Run1.ADD"), std::string::npos);
    }
    EXPECT_EQ(raised, fail);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Run1.ADD", "Run1.BDD"}));
    if (fail) {
      EXPECT_EQ(dir.Read("Run1.BDD"), "old binary");
      EXPECT_EQ(dir.Read("Run1.ADD"), "old text");
    } else {
      EXPECT_EQ(dir.Read_Bytes("Run1.BDD"), Pattern(100, 1));
      EXPECT_EQ(dir.Read_Bytes("Run1.ADD"), Pattern(100, 2));
    }
  }
}

TEST(Atomic_Writer, A_Write_After_A_Failure_Puts_Nothing_In_Place) {
  quor_test::Temp_Dir dir;
  dir.Write("cfg.bin", "old");
  os::Binary_File f;
  f.Rewrite_Atomic(dir.File("cfg.bin"));
  {
    Fault_Scope fault({os::Write_Stage::Write, 2, ENOSPC, ""});
    EXPECT_THROW(f.Write("abcd", 4), EIn_Out_Error);
  }
  // A caller that goes on regardless learns nothing more, and changes nothing.
  EXPECT_THROW(f.Write("ef", 2), EIn_Out_Error);
  f.Close();
  EXPECT_EQ(dir.Read("cfg.bin"), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"cfg.bin"});
}

// Start-up clean-up: only the writer's own temporaries of the named targets go.
TEST(Atomic_Writer, Stale_Temporaries_Of_The_Named_Targets_Are_Removed_And_Nothing_Else) {
  quor_test::Temp_Dir dir;
  const struct {
    const char* Name;
    bool Removed;
  } files[] = {
      {"REROZUD_6073.BIN", false},
      {"REROZUD_6073.BIN.quortmp-a8Xk2P", true},
      {"rerozud_6073.bin.quortmp-000000", true},  // names are compared without regard to case
      {"REROZUD_6073.BIN.Qz81aB", true},           // the earlier form: a dot and six letters or digits
      {"REROZUD_6073.BIN.bak", false},
      {"REROZUD_6073.BIN.backup", false},  // six letters, but a word a user gave
      {"REROZUD_6073.BIN.BACKUP", false},
      {"REROZUD_6073.BIN.quortmp-a8Xk2", false},   // five made-up characters
      {"REROZUD_6073.BIN.quortmp-a8Xk2Pq", false},
      {"REROZUD_6073.BIN.a8-k2P", false},
      {"ZUZMD_Probes.bin.quortmp-k3J9aQ", true},
      {"ZUZMD_Probes.bin", false},
      {"Run1.BDD.quortmp-k3J9aQ", false},  // not a target named here
      {"Error_Log.txt", false},
  };
  for (const auto& f : files) dir.Write(f.Name, "x");
  dir.Write("REROZUD_6073.BIN.quortmp-dir000/keep", "a directory of that name is not ours");
  std::vector<std::string> kept;
  int removed = 0;
  for (const auto& f : files) f.Removed ? ++removed : (kept.push_back(f.Name), 0);
  kept.push_back("REROZUD_6073.BIN.quortmp-dir000");
  std::sort(kept.begin(), kept.end());

  EXPECT_EQ(os::Remove_Stale_Temporaries(dir.Path(), {"REROZUD_6073.BIN", "ZUZMD_Probes.bin"}), removed);
  EXPECT_EQ(dir.Entries(), kept);
  EXPECT_EQ(os::Remove_Stale_Temporaries(dir.File("missing"), {"REROZUD_6073.BIN"}), 0);
}

TEST(Atomic_Writer, A_Reserved_Name_Is_Created_Empty_Once_And_The_Log_Is_Appended_To) {
  quor_test::Temp_Dir dir;
  os::Create_Empty_File(dir.File("Quor_data_After_error.BDD"));
  EXPECT_EQ(dir.Read("Quor_data_After_error.BDD"), "");
  EXPECT_THROW(os::Create_Empty_File(dir.File("Quor_data_After_error.BDD")), EIn_Out_Error);
  EXPECT_THROW(os::Create_Empty_File(dir.File("no/x.BDD")), EIn_Out_Error);

  EXPECT_TRUE(os::Append_To_File(dir.File("Error_Log.txt"), "one\r\n"));
  EXPECT_TRUE(os::Append_To_File(dir.File("Error_Log.txt"), "two\r\n"));
  EXPECT_EQ(dir.Read("Error_Log.txt"), "one\r\ntwo\r\n");
  EXPECT_FALSE(os::Append_To_File(dir.File("no/Error_Log.txt"), "x"));
}

// ---- Every writer goes through it -----------------------------------------------------------

// A line of the program's code that opens a file for writing by itself
// instead of through the os layer's atomic writer (comments left out).
bool Writes_A_File_Itself(std::string line) {
  if (const std::size_t c = line.find("//"); c != std::string::npos) line.erase(c);
  // Most lines name none of these: the expression is kept for the others.
  static const char* const words[] = {"Rewrite", "Open_Read_Write", "open", "creat", "O_", "fstream", "QIODevice",
                                      "QSaveFile", "copy_file"};
  if (std::none_of(std::begin(words), std::end(words),
                   [&](const char* w) { return line.find(w) != std::string::npos; }))
    return false;
  static const std::regex writer(
      R"((\.|->)\s*(Rewrite|Open_Read_Write)\s*\()"   // the os layer's in-place modes
      R"(|\b(fopen|freopen|fdopen|creat)\s*\()"        // C and POSIX creations
      R"(|\b(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)\b)"
      R"(|\b(std::)?(o|)fstream\b|\bofstream\b)"
      R"(|QIODevice::(WriteOnly|ReadWrite|Append|Truncate)|QSaveFile|\bcopy_file\b)");
  return std::regex_search(line, writer);
}

TEST(Atomic_Writers, The_Scan_Tells_A_Writer_Of_Its_Own) {
  const struct {
    const char* Line;
    bool Writer;
  } lines[] = {
      {"  Binary.Rewrite(Base + \".BDD\");", true},
      {"  w->Open_Read_Write(path);", true},
      {"  std::FILE* f = std::fopen(name.c_str(), \"ab\");", true},
      {"  const int fd = ::open(p, O_WRONLY | O_CREAT, 0666);", true},
      {"  std::ofstream out(path, std::ios::binary);", true},
      {"  f.open(QIODevice::WriteOnly);", true},
      {"  Binary.Rewrite_Atomic(Base + \".BDD\");", false},
      {"  os::Write_File_Atomic(path, &cfg, sizeof cfg);", false},
      {"  f.Open_Read(path);  // Rewrite(path) would empty it", false},
      {"  W().Open_Panel(\"Pnl_Store\");", false},
      {"  QFile f(path); f.open(QIODevice::ReadOnly);", false},
      {"  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);", false},
  };
  for (const auto& l : lines) EXPECT_EQ(Writes_A_File_Itself(l.Line), l.Writer) << l.Line;
}

// No file the user keeps is opened for writing in place: outside the os
// layer nothing in the program's sources opens a file for writing itself.
TEST(Atomic_Writers, Nothing_In_The_Program_Writes_A_File_But_Through_The_Os_Layer) {
  namespace fs = std::filesystem;
  const fs::path root = QUOR_TEST_SOURCE_DIR;
  std::vector<std::string> offenders;
  std::size_t scanned = 0;
  for (const char* top : {"src", "apps"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      if (rel.rfind("src/platform/os/", 0) == 0) continue;
      ++scanned;
      std::ifstream in(e.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (Writes_A_File_Itself(line)) offenders.push_back(rel + ":" + std::to_string(n) + ": " + line);
    }
  }
  EXPECT_GT(scanned, 100u);
  EXPECT_TRUE(offenders.empty()) << [&] {
    std::string all;
    for (const auto& o : offenders) all += o + "\n";
    return all;
  }();
}

}  // namespace
