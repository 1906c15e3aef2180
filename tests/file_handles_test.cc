// Tests of stream_handle, descriptor_handle and system_page_size on real files, pipes
// and descriptors; each test checks that it leaves as many descriptors open as it
// found.
#include "zant/file_handles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "tests/file_testing.h"
#include "tests/system_texts.h"
#include "tests/untouched_memory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using file_testing::open_descriptor_count;
using file_testing::temp_path;
using zant::descriptor_handle;
using zant::stream_handle;

constexpr int binary = file_testing::binary_flag;

using system_texts::errno_text_of;

// Checks that the failure e carries `code` and the text message + ": " + its text.
void expect_error(const zant::system_error& e, int code, const std::string& message) {
  EXPECT_EQ(e.error_code(), code);
  EXPECT_EQ(std::string(e.what()), message + ": " + errno_text_of(code));
}

#define EXPECT_SYSTEM_ERROR(statement, code, message) \
  try {                                               \
    statement;                                        \
    ADD_FAILURE() << "no exception";                  \
  } catch (const zant::system_error& e) {             \
    expect_error(e, code, message);                   \
  }

class FileHandlesTest : public ::testing::Test {
 protected:
  void SetUp() override { descriptors_before_ = open_descriptor_count(); }
  void TearDown() override {
    EXPECT_EQ(open_descriptor_count(), descriptors_before_) << "a descriptor leaked";
  }

  // A descriptor number that is not open, and far above those the tests open, so that
  // no file opened meanwhile takes it.
  static int closed_descriptor() {
    constexpr int fd = 987;
    EXPECT_FALSE(file_testing::descriptor_is_open(fd));
    return fd;
  }

 private:
  int descriptors_before_ = 0;
};

// ---- stream_handle
// ---------------------------------------------------------------------

TEST_F(FileHandlesTest, StreamWritesAndCloses) {
  temp_path path("stream_writes");
  stream_handle s(path.c_str(), "wb");
  ASSERT_NE(s.get(), nullptr);
  std::fputs("stream text", s.get());
  s.close_stream();
  EXPECT_EQ(s.get(), nullptr);
  EXPECT_NO_THROW(s.close_stream());  // an empty handle closes nothing
  EXPECT_EQ(path.read(), "stream text");
}

TEST_F(FileHandlesTest, OpeningAMissingFileNamesThePath) {
  std::string missing = "no_such_directory_zant/missing.txt";
  EXPECT_SYSTEM_ERROR(stream_handle(missing.c_str(), "rb"), ENOENT,
                      "cannot open file " + missing);
  EXPECT_SYSTEM_ERROR(descriptor_handle(missing.c_str(), O_RDONLY), ENOENT,
                      "cannot open file " + missing);
}

TEST_F(FileHandlesTest, PathsMayBeStandardStringsAndViews) {
  temp_path path("string_paths");
  {
    stream_handle s(path.str(), "wb");
    std::fputs("by std::string", s.get());
  }
  EXPECT_EQ(path.read(), "by std::string");
  // A view that does not end where the path ends: only its own characters count.
  std::string longer = path.str() + "|not part of the path";
  std::string_view view = std::string_view(longer).substr(0, path.str().size());
  {
    stream_handle s(view, "ab");
    std::fputs(", by view", s.get());
  }
  descriptor_handle d(view, O_RDONLY | binary);
  char text[64];
  size_t n = d.read_bytes(text, sizeof text);
  EXPECT_EQ(std::string(text, n), "by std::string, by view");
  d.close_descriptor();
  descriptor_handle created(zant::string_view(longer.data(), path.str().size()),
                            O_WRONLY | O_TRUNC | binary);
  created.close_descriptor();
  EXPECT_EQ(path.read(), "");
  std::string missing = "no_such_directory_zant/missing.txt";
  EXPECT_SYSTEM_ERROR(stream_handle(std::string_view(missing), "rb"), ENOENT,
                      "cannot open file " + missing);
  EXPECT_SYSTEM_ERROR(descriptor_handle(missing, O_RDONLY), ENOENT,
                      "cannot open file " + missing);
}

// ---- Paths beyond ASCII
//
// A std::filesystem::path holds the system's own form of a name (UTF-16 on Windows,
// bytes elsewhere), which the handles pass on as it is: on Windows through the wide
// calls (_wfopen, _wsopen_s), so that any name works, also one that no ANSI code page
// can spell. A narrow path is the C runtime's: bytes elsewhere, the ANSI code page on
// Windows.

// A name of this process in the working directory, as a path.
std::filesystem::path unicode_path(const std::u16string& stem) {
  return std::filesystem::path(
      u"zant_" + stem + u"_" +
      std::filesystem::path(std::to_string(file_testing::process_id())).u16string() +
      u".tmp");
}

// Removes the file at the path when it goes.
struct removed_at_end {
  std::filesystem::path path;
  ~removed_at_end() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

// What the file at the path holds, read through the file system library.
std::string contents_of(const std::filesystem::path& path) {
  std::string text;
  stream_handle in(path, "rb");
  char chunk[256];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in.get())) != 0) text.append(chunk, n);
  return text;
}

TEST_F(FileHandlesTest, FilesystemPathsReachAnyName) {
  struct row {
    int line;
    std::u16string stem;
  };
  const row rows[] = {
      {__LINE__, u"ascii"},
      {__LINE__, u"caf\u00e9"},
      // Greek, a CJK ideograph and a character beyond the BMP: in no ANSI code page.
      {__LINE__, u"\u03a9\u6f22\U0001F600"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    removed_at_end file{unicode_path(r.stem)};
    std::error_code ignored;
    std::filesystem::remove(file.path, ignored);
    {
      stream_handle out(file.path, "wb");
      std::fputs("by path", out.get());
    }
    ASSERT_TRUE(std::filesystem::exists(file.path));
    EXPECT_EQ(std::filesystem::file_size(file.path), 7u);
    {
      descriptor_handle d(file.path, O_WRONLY | O_APPEND | binary);
      EXPECT_EQ(d.write_bytes(", by descriptor", 15), 15u);
    }
    EXPECT_EQ(contents_of(file.path), "by path, by descriptor");
  }
  // The message names the path in UTF-8.
  std::filesystem::path missing(u"no_such_directory_zant_\u00e9/\u03a9.txt");
  std::string shown = "cannot open file no_such_directory_zant_\xC3\xA9/\xCE\xA9.txt";
#ifdef _WIN32
  shown = "cannot open file no_such_directory_zant_\xC3\xA9\\\xCE\xA9.txt";
  missing.make_preferred();
#endif
  EXPECT_SYSTEM_ERROR(stream_handle(missing, "rb"), ENOENT, shown);
  EXPECT_SYSTEM_ERROR(descriptor_handle(missing, O_RDONLY), ENOENT, shown);
}

#ifdef _WIN32
// The UTF-8 form of a UTF-16 name, as the system converts it.
std::string utf8_of(const std::wstring& name) {
  std::string out(name.size() * 3, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                              &out[0], static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

TEST_F(FileHandlesTest, WidePathsAreUtf16) {
  removed_at_end file{unicode_path(u"w\u00efde\u6f22")};
  const std::wstring name = file.path.native();
  {
    stream_handle out(name.c_str(), "wb");
    std::fputs("a", out.get());
  }
  {
    stream_handle out(name, "ab");
    std::fputs("b", out.get());
  }
  {
    descriptor_handle d(std::wstring_view(name), O_WRONLY | O_APPEND | binary);
    d.write_bytes("c", 1);
  }
  {
    descriptor_handle d(name.c_str(), O_WRONLY | O_APPEND | binary);
    d.write_bytes("d", 1);
  }
  EXPECT_EQ(contents_of(file.path), "abcd");
  // As for narrow paths: a NUL inside is refused, and a null path is EINVAL.
  std::wstring with_nul = name + std::wstring(1, L'\0') + L"x";
  std::string shown = "cannot open file " + utf8_of(name) + "\\0x";
  EXPECT_SYSTEM_ERROR(stream_handle(with_nul, "wb"), EINVAL, shown);
  EXPECT_SYSTEM_ERROR(descriptor_handle(with_nul, O_RDONLY), EINVAL, shown);
  EXPECT_SYSTEM_ERROR(stream_handle(static_cast<const wchar_t*>(nullptr), "rb"), EINVAL,
                      "cannot open file");
  EXPECT_SYSTEM_ERROR(descriptor_handle(static_cast<const wchar_t*>(nullptr), O_RDONLY),
                      EINVAL, "cannot open file");
  EXPECT_SYSTEM_ERROR(stream_handle(name.c_str(), nullptr), EINVAL,
                      "cannot open file " + utf8_of(name));
}
#endif

// A narrow path is passed to the C runtime as it is: its bytes name the file on Linux;
// on Windows the runtime reads them in the ANSI code page, so UTF-8 bytes name another
// file there (in code page 1252, "caf\xC3\xA9" is "caf\u00c3\u00a9").
TEST_F(FileHandlesTest, NarrowPathsAreTheCRuntimes) {
  std::string narrow =
      "zant_narrow_caf\xC3\xA9_" + std::to_string(file_testing::process_id()) + ".tmp";
#ifdef _WIN32
  std::wstring meant(narrow.size(), L'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()),
                              &meant[0], static_cast<int>(meant.size()));
  ASSERT_GT(n, 0);
  meant.resize(static_cast<size_t>(n));
  removed_at_end file{std::filesystem::path(meant)};
#else
  removed_at_end file{std::filesystem::path(narrow)};
#endif
  {
    stream_handle out(narrow.c_str(), "wb");
    std::fputs("n", out.get());
  }
  EXPECT_EQ(contents_of(file.path), "n");
  { descriptor_handle d(narrow, O_WRONLY | O_APPEND | binary); }
  EXPECT_EQ(contents_of(file.path), "n");
}

// A NUL inside a path would end the path the system sees early, and so open another
// file: such a path is refused with EINVAL, and nothing is opened or created.
TEST_F(FileHandlesTest, APathWithANulInsideIsAnInvalidArgument) {
  temp_path cut("nul_path");
  std::string with_nul = cut.str() + std::string(1, '\0') + "rest";
  // The message shows each NUL as \0: what() would end at the NUL itself.
  std::string shown = "cannot open file " + cut.str() + "\\0rest";
  EXPECT_SYSTEM_ERROR(stream_handle(with_nul, "wb"), EINVAL, shown);
  EXPECT_SYSTEM_ERROR(descriptor_handle(with_nul, O_WRONLY | O_CREAT | O_TRUNC), EINVAL,
                      shown);
  EXPECT_EQ(std::fopen(cut.c_str(), "rb"), nullptr) << "the cut path was created";
}

// The C runtimes take no null path or mode: glibc crashes on a null mode, Windows ends
// the process over either, and a null path cannot be named in the message. Each is
// refused with EINVAL before any call is made (a call would report EFAULT on Linux).
TEST_F(FileHandlesTest, NullPathsAndModesAreInvalidArguments) {
  temp_path path("null_arguments");
  path.write("kept");
  EXPECT_SYSTEM_ERROR(stream_handle(nullptr, "rb"), EINVAL, "cannot open file");
  EXPECT_SYSTEM_ERROR(stream_handle(nullptr, nullptr), EINVAL, "cannot open file");
  EXPECT_SYSTEM_ERROR(stream_handle(path.c_str(), nullptr), EINVAL,
                      "cannot open file " + path.str());
  EXPECT_SYSTEM_ERROR(descriptor_handle(nullptr, O_RDONLY), EINVAL, "cannot open file");
  EXPECT_SYSTEM_ERROR(descriptor_handle(nullptr, O_WRONLY | O_CREAT | O_TRUNC), EINVAL,
                      "cannot open file");
  descriptor_handle d(path.c_str(), O_RDONLY | binary);
  int fd = d.get();
  EXPECT_SYSTEM_ERROR(d.attach_stream(nullptr), EINVAL,
                      "cannot associate stream with file descriptor");
  EXPECT_EQ(d.get(), fd);
  d.close_descriptor();
  EXPECT_EQ(path.read(), "kept");
}

TEST_F(FileHandlesTest, StreamAdoptsAndItsDestructorCloses) {
  temp_path path("stream_adopts");
  int before = open_descriptor_count();
  {
    stream_handle s(std::fopen(path.c_str(), "wb"));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(open_descriptor_count(), before + 1);
  }
  EXPECT_EQ(open_descriptor_count(), before);
  stream_handle empty;
  EXPECT_EQ(empty.get(), nullptr);
}

TEST_F(FileHandlesTest, StreamDescriptorBelongsToTheStream) {
  temp_path path("stream_descriptor");
  stream_handle s(path.c_str(), "wb");
  int fd = s.stream_descriptor();
  EXPECT_TRUE(file_testing::descriptor_is_open(fd));
  s.close_stream();
  EXPECT_FALSE(file_testing::descriptor_is_open(fd));
  EXPECT_SYSTEM_ERROR(s.stream_descriptor(), EBADF, "cannot get file descriptor");
}

TEST_F(FileHandlesTest, AFailedStreamCloseEmptiesTheHandle) {
  temp_path path("stream_close_fails");
  stream_handle s(path.c_str(), "wb");
  // Closing the descriptor behind the stream's back makes fclose fail.
  file_testing::raw_close(s.stream_descriptor());
  EXPECT_SYSTEM_ERROR(s.close_stream(), EBADF, "cannot close file");
  EXPECT_EQ(s.get(), nullptr);
  EXPECT_NO_THROW(s.close_stream());
}

TEST_F(FileHandlesTest, AFailedCloseInAStreamDestructorIsReported) {
  temp_path path("stream_destructor_fails");
  file_testing::redirect err(stderr, 2, "stream_destructor_stderr");
  {
    stream_handle s(path.c_str(), "wb");
    file_testing::raw_close(s.stream_descriptor());
  }
  EXPECT_EQ(err.text(), "cannot close file: " + errno_text_of(EBADF) + "\n");
}

TEST_F(FileHandlesTest, StreamMovesOwnership) {
  temp_path a_path("stream_move_a"), b_path("stream_move_b");
  int before = open_descriptor_count();
  stream_handle a(a_path.c_str(), "wb");
  stream_handle b(b_path.c_str(), "wb");
  std::FILE* b_stream = b.get();
  a = std::move(b);  // a's first file is closed
  EXPECT_EQ(a.get(), b_stream);
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_EQ(open_descriptor_count(), before + 1);
  stream_handle c(std::move(a));
  EXPECT_EQ(c.get(), b_stream);
  EXPECT_EQ(a.get(), nullptr);
  c = stream_handle();
  EXPECT_EQ(open_descriptor_count(), before);
}

// ---- descriptor_handle
// -----------------------------------------------------------------

TEST_F(FileHandlesTest, DescriptorWritesReadsAndReportsEndOfFile) {
  temp_path path("descriptor_rw");
  {
    descriptor_handle out(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | binary);
    EXPECT_EQ(out.write_bytes("hello\nworld", 11), 11u);
    EXPECT_EQ(out.byte_size(), 11);
    out.close_descriptor();
    EXPECT_EQ(out.get(), -1);
  }
  descriptor_handle in(path.c_str(), O_RDONLY | binary);
  char text[32] = {};
  EXPECT_EQ(in.read_bytes(text, 5), 5u);
  EXPECT_EQ(std::string(text, 5), "hello");
  EXPECT_EQ(in.read_bytes(text, sizeof(text)), 6u);  // short, and no second try
  EXPECT_EQ(std::string(text, 6), "\nworld");
  EXPECT_EQ(in.read_bytes(text, sizeof(text)), 0u);  // end of file
  EXPECT_EQ(in.byte_size(), 11);
}

TEST_F(FileHandlesTest, ReadAndWriteFailuresThrow) {
  temp_path path("descriptor_rw_fails");
  path.write("abc");
  descriptor_handle in(path.c_str(), O_RDONLY | binary);
  EXPECT_SYSTEM_ERROR(in.write_bytes("x", 1), EBADF, "cannot write to file");
  descriptor_handle out(path.c_str(), O_WRONLY | binary);
  char byte;
  EXPECT_SYSTEM_ERROR(out.read_bytes(&byte, 1), EBADF, "cannot read from file");
  EXPECT_EQ(path.read(), "abc");
}

TEST_F(FileHandlesTest, CreatedFilesAreForTheOwnerOnly) {
  temp_path path("descriptor_created");
  descriptor_handle d(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | binary);
#ifndef _WIN32
  struct stat info;
  ASSERT_EQ(fstat(d.get(), &info), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0600 & ~mask);
#endif
  // O_EXCL: a second creation fails, naming the path.
  EXPECT_SYSTEM_ERROR(descriptor_handle(path.c_str(), O_WRONLY | O_CREAT | O_EXCL),
                      EEXIST, "cannot open file " + path.str());
}

TEST_F(FileHandlesTest, AFailedCloseEmptiesTheHandleAndIsNotRepeated) {
  temp_path path("descriptor_close_fails"), other_path("descriptor_other");
  path.write("x");
  other_path.write("y");
  descriptor_handle d(path.c_str(), O_RDONLY | binary);
  int fd = d.get();
  file_testing::raw_close(fd);  // behind the handle's back
  EXPECT_SYSTEM_ERROR(d.close_descriptor(), EBADF, "cannot close file");
  EXPECT_EQ(d.get(), -1);
  // The number is free again; a second close must not touch its new owner.
  descriptor_handle other(other_path.c_str(), O_RDONLY | binary);
  ASSERT_EQ(other.get(), fd);
  EXPECT_NO_THROW(d.close_descriptor());
  EXPECT_TRUE(file_testing::descriptor_is_open(fd));
}

TEST_F(FileHandlesTest, AFailedCloseInADescriptorDestructorIsReported) {
  temp_path path("descriptor_destructor_fails");
  path.write("x");
  file_testing::redirect err(stderr, 2, "descriptor_destructor_stderr");
  {
    descriptor_handle d(path.c_str(), O_RDONLY | binary);
    file_testing::raw_close(d.get());
  }
  std::string report = err.text();
  EXPECT_EQ(report, "cannot close file: " + errno_text_of(EBADF) + "\n");
}

TEST_F(FileHandlesTest, DescriptorMovesOwnership) {
  temp_path a_path("descriptor_move_a"), b_path("descriptor_move_b");
  a_path.write("a");
  b_path.write("b");
  int before = open_descriptor_count();
  descriptor_handle a(a_path.c_str(), O_RDONLY | binary);
  descriptor_handle b(b_path.c_str(), O_RDONLY | binary);
  int b_fd = b.get();
  a = std::move(b);
  EXPECT_EQ(a.get(), b_fd);
  EXPECT_EQ(b.get(), -1);
  EXPECT_EQ(open_descriptor_count(), before + 1);
  char c = 0;
  EXPECT_EQ(a.read_bytes(&c, 1), 1u);
  EXPECT_EQ(c, 'b');
  descriptor_handle moved(std::move(a));
  EXPECT_EQ(moved.get(), b_fd);
  EXPECT_EQ(a.get(), -1);
  moved = descriptor_handle();
  EXPECT_EQ(open_descriptor_count(), before);
}

TEST_F(FileHandlesTest, DuplicateOwnsANewDescriptorOfTheSameFile) {
  temp_path path("descriptor_duplicate");
  descriptor_handle d(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | binary);
  {
    descriptor_handle copy = descriptor_handle::duplicate(d.get());
    EXPECT_NE(copy.get(), d.get());
    EXPECT_EQ(copy.write_bytes("dup", 3), 3u);
  }
  EXPECT_TRUE(file_testing::descriptor_is_open(d.get()));
  EXPECT_EQ(d.write_bytes("+", 1), 1u);  // shares the file position with the copy
  d.close_descriptor();
  EXPECT_EQ(path.read(), "dup+");
}

TEST_F(FileHandlesTest, DuplicatingAnInvalidDescriptorFails) {
  EXPECT_SYSTEM_ERROR(descriptor_handle::duplicate(-1), EBADF,
                      "cannot duplicate file descriptor -1");
  int fd = closed_descriptor();
  EXPECT_SYSTEM_ERROR(descriptor_handle::duplicate(fd), EBADF,
                      "cannot duplicate file descriptor " + std::to_string(fd));
}

TEST_F(FileHandlesTest, DuplicateOntoRedirectsTheTarget) {
  temp_path a_path("onto_a"), b_path("onto_b");
  descriptor_handle a(a_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | binary);
  descriptor_handle b(b_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | binary);
  int error = 12345;
  a.duplicate_onto(b.get(), error);
  EXPECT_EQ(error, 12345);  // untouched on success
  EXPECT_EQ(b.write_bytes("via b", 5), 5u);
  a.duplicate_onto(b.get());
  EXPECT_EQ(b.write_bytes("!", 1), 1u);
  a.close_descriptor();
  b.close_descriptor();
  EXPECT_EQ(a_path.read(), "via b!");
  EXPECT_EQ(b_path.read(), "");
}

TEST_F(FileHandlesTest, AnEmptyDescriptorHandleFailsCleanly) {
  descriptor_handle empty;
  char byte;
  EXPECT_SYSTEM_ERROR(empty.read_bytes(&byte, 1), EBADF, "cannot read from file");
  EXPECT_SYSTEM_ERROR(empty.write_bytes("x", 1), EBADF, "cannot write to file");
  EXPECT_SYSTEM_ERROR(empty.attach_stream("rb"), EBADF,
                      "cannot associate stream with file descriptor");
  EXPECT_EQ(empty.get(), -1);
  EXPECT_NO_THROW(empty.close_descriptor());
}

TEST_F(FileHandlesTest, DuplicateOntoFailures) {
  temp_path path("onto_fails");
  descriptor_handle d(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | binary);
  EXPECT_SYSTEM_ERROR(
      d.duplicate_onto(-1), EBADF,
      "cannot duplicate file descriptor " + std::to_string(d.get()) + " to -1");
  int error = 0;
  d.duplicate_onto(-1, error);
  EXPECT_EQ(error, EBADF);
  descriptor_handle empty;
  EXPECT_SYSTEM_ERROR(
      empty.duplicate_onto(d.get()), EBADF,
      "cannot duplicate file descriptor -1 to " + std::to_string(d.get()));
  EXPECT_TRUE(file_testing::descriptor_is_open(d.get()));
}

TEST_F(FileHandlesTest, CreatePipeClosesBothHandlesFirst) {
  temp_path a_path("pipe_a"), b_path("pipe_b");
  a_path.write("a");
  b_path.write("b");
  descriptor_handle read_side(a_path.c_str(), O_RDONLY | binary);
  descriptor_handle write_side(b_path.c_str(), O_RDONLY | binary);
  int holding = open_descriptor_count();
  descriptor_handle::create_pipe(read_side, write_side);
  // The two files were closed and the pipe's two ends took their place.
  EXPECT_EQ(open_descriptor_count(), holding);
  EXPECT_EQ(write_side.write_bytes("through", 7), 7u);
  write_side.close_descriptor();
  char text[16];
  EXPECT_EQ(read_side.read_bytes(text, sizeof(text)), 7u);
  EXPECT_EQ(std::string(text, 7), "through");
  EXPECT_EQ(read_side.read_bytes(text, sizeof(text)), 0u);  // the writer is gone
}

TEST_F(FileHandlesTest, CreatePipeStopsWhenAFirstCloseFails) {
  temp_path a_path("pipe_fails_a"), b_path("pipe_fails_b");
  a_path.write("a");
  b_path.write("b");
  descriptor_handle read_side(a_path.c_str(), O_RDONLY | binary);
  descriptor_handle write_side(b_path.c_str(), O_RDONLY | binary);
  int write_fd = write_side.get();
  file_testing::raw_close(read_side.get());
  int holding = open_descriptor_count();
  EXPECT_SYSTEM_ERROR(descriptor_handle::create_pipe(read_side, write_side), EBADF,
                      "cannot close file");
  EXPECT_EQ(read_side.get(), -1);
  EXPECT_EQ(write_side.get(), write_fd);        // untouched
  EXPECT_EQ(open_descriptor_count(), holding);  // and no pipe was made
  char c = 0;
  EXPECT_EQ(write_side.read_bytes(&c, 1), 1u);
  EXPECT_EQ(c, 'b');
}

TEST_F(FileHandlesTest, AnAttachedStreamOwnsTheDescriptor) {
  temp_path path("attach");
  descriptor_handle d(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | binary);
  int fd = d.get();
  int holding = open_descriptor_count();
  {
    stream_handle s = d.attach_stream("wb");
    EXPECT_EQ(d.get(), -1);
    EXPECT_EQ(s.stream_descriptor(), fd);
    std::fputs("attached", s.get());
    d.close_descriptor();  // closes nothing now
    EXPECT_TRUE(file_testing::descriptor_is_open(fd));
    EXPECT_EQ(open_descriptor_count(), holding);
  }
  // The stream's destructor closed the stream and the descriptor.
  EXPECT_FALSE(file_testing::descriptor_is_open(fd));
  EXPECT_EQ(path.read(), "attached");
}

TEST_F(FileHandlesTest, AFailedAttachKeepsTheDescriptor) {
  temp_path path("attach_fails");
  descriptor_handle d(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | binary);
  int fd = d.get();
  try {
    stream_handle s = d.attach_stream("not a mode");
    ADD_FAILURE() << "no exception";
  } catch (const zant::system_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot associate stream with file descriptor: " +
                                         errno_text_of(e.error_code()));
  }
  EXPECT_EQ(d.get(), fd);
  EXPECT_EQ(d.write_bytes("kept", 4), 4u);
}

TEST_F(FileHandlesTest, ByteSizeOfAnInvalidDescriptorFails) {
  descriptor_handle d(closed_descriptor());
  try {
    d.byte_size();
    ADD_FAILURE() << "no exception";
  } catch (const zant::system_error& e) {
    std::string what = e.what();
    EXPECT_EQ(what.rfind("cannot get file size: ", 0), 0u) << what;
#ifdef _WIN32
    // A Windows failure: the handle of a closed descriptor is invalid.
    EXPECT_NE(dynamic_cast<const zant::windows_error*>(&e), nullptr);
    EXPECT_EQ(e.error_code(), ERROR_INVALID_HANDLE);
#else
    expect_error(e, EBADF, "cannot get file size");
#endif
  }
  file_testing::redirect err(stderr, 2, "byte_size_stderr");
  d = descriptor_handle();  // its close fails too, and is reported
  EXPECT_EQ(err.text(), "cannot close file: " + errno_text_of(EBADF) + "\n");
}

// Sets the size of the file behind fd without writing (a sparse file where the file
// system allows it). Returns false on failure.
bool set_file_size(int fd, long long size) {
#ifdef _WIN32
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  LARGE_INTEGER position;
  position.QuadPart = size;
  return SetFilePointerEx(h, position, nullptr, FILE_BEGIN) && SetEndOfFile(h);
#else
  return ftruncate(fd, static_cast<off_t>(size)) == 0;
#endif
}

TEST_F(FileHandlesTest, ByteSizeCoversSizesBeyond32Bits) {
  temp_path path("byte_size_large");
  descriptor_handle d(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | binary);
  // 0xFFFFFFFF is a size, not the failure marker it resembles; 2^32 + 5 needs the
  // high half.
  for (long long size : {0LL, 0xFFFFFFFELL, 0xFFFFFFFFLL, 0x100000005LL}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(set_file_size(d.get(), size));
    EXPECT_EQ(d.byte_size(), size);
  }
  ASSERT_TRUE(set_file_size(d.get(), 0));
}

// The Windows C runtime takes a count of up to 4294967295 bytes but reports the bytes
// it moved as an int: a write of more than INT_MAX bytes that it makes whole comes back
// negative, which would read as a failure with no errno, that is as 0 bytes written,
// although the data went out. Each call is clipped to 2147479552 bytes (INT_MAX down
// to whole pages, what Linux moves at most), so the count that comes back is short and
// true. The region is never touched, so the write costs no memory. (A read of that
// size needs 2 GiB of memory to fill: tools/big_transfers checks that one.)
TEST_F(FileHandlesTest, AWriteAboveIntMaxBytesIsClippedNotLost) {
  constexpr size_t big = static_cast<size_t>(2147483647) + 4097;
  file_testing::untouched_memory region(big, false);
  if (region.data() == nullptr) GTEST_SKIP() << "no room for a region of " << big;
  descriptor_handle nul(file_testing::null_device, O_WRONLY | binary);
  EXPECT_EQ(nul.write_bytes(region.data(), big), 2147479552u);
  EXPECT_EQ(nul.write_bytes(region.data(), SIZE_MAX), 2147479552u);
  EXPECT_EQ(nul.write_bytes(region.data(), 2147479553u), 2147479552u);
  EXPECT_EQ(nul.write_bytes(region.data(), 2147479552u), 2147479552u);
  EXPECT_EQ(nul.write_bytes(region.data(), 4096), 4096u);
}

#ifndef _WIN32
// Out of descriptors: pipe fails, and both handles stay empty.
TEST_F(FileHandlesTest, CreatePipeFailsWhenNoDescriptorIsLeft) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' runtime probes memory through a pipe of its own, and reports the
  // exception's construction as a fault when it cannot make one.
  GTEST_SKIP() << "needs descriptors the sanitizer runtime would lack";
#endif
  descriptor_handle read_side, write_side;
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  int lowest_free = file_testing::raw_dup(0);
  ASSERT_NE(lowest_free, -1);
  file_testing::raw_close(lowest_free);
  struct rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  bool threw = false;
  try {
    descriptor_handle::create_pipe(read_side, write_side);
  } catch (const zant::system_error& e) {
    threw = true;
    expect_error(e, EMFILE, "cannot create pipe");
  }
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_TRUE(threw);
  EXPECT_EQ(read_side.get(), -1);
  EXPECT_EQ(write_side.get(), -1);
}
#endif

TEST(FileHandlesSystemPageSizeTest, IsThePlatformsPageSize) {
  long size = zant::system_page_size();
  EXPECT_GT(size, 0);
  EXPECT_EQ(size & (size - 1), 0) << "a power of two";
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(size, static_cast<long>(info.dwPageSize));
#else
  EXPECT_EQ(size, sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace
