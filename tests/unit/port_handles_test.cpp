// Unit tests of port handles across many openings: a port stays usable however many files
// the session has opened before, and a closed port never reaches a later opening, also when
// the generations of a stream table entry start again.
#include <cstdint>
#include <string>

#include "builtins/ports.h"
#include "memory/control.h"
#include "world.h"

namespace lisp {
namespace {

using test::Keep;
using test::TempFile;

// Generations are 27 bits: the handle keeps the entry number in the 5 bits below them.
constexpr std::uint32_t kLastGeneration = (1u << 27) - 1;

struct PortHandles : World {
  void TearDown() override {
    close_all_streams();
    set_stream_generations(0);
    World::TearDown();
  }
  // (fileopen 'path 'r), which must give a port.
  Value open_port(Keep& keep, const TempFile& file) {
    Value port = builtin_fileopen(keep.list({keep.sym(file.path()), keep.sym("r")}));
    EXPECT_TRUE(is_port(port));
    return keep.add(port);
  }
  // The name of the atom (readc port).
  std::string readc(Keep& keep, Value port) {
    return print_name(builtin_readc(keep.list({port})));
  }
};

TEST_F(PortHandles, WorkAcrossTheLastGenerationOfTheirEntry) {
  Keep keep;
  TempFile file("xyz");
  set_stream_generations(kLastGeneration - 3);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    Value port = open_port(keep, file);
    EXPECT_EQ(readc(keep, port), "x");
    EXPECT_EQ(readc(keep, port), "y");
    EXPECT_EQ(builtin_close(keep.list({port})), g_t);
  }
}

TEST_F(PortHandles, KeepWorkingWhileOtherOpeningsPassTheLimit) {
  Keep keep;
  TempFile kept("kept"), other("other");
  set_stream_generations(kLastGeneration - 2);
  Value held = open_port(keep, kept);
  EXPECT_EQ(readc(keep, held), "k");
  for (int i = 0; i < 6; ++i) {
    Value port = open_port(keep, other);
    EXPECT_EQ(readc(keep, port), "o");
    builtin_close(keep.list({port}));
  }
  EXPECT_EQ(readc(keep, held), "e");
}

TEST_F(PortHandles, AClosedPortNeverReachesALaterOpeningOfItsEntry) {
  Keep keep;
  TempFile first("first"), second("second");
  set_stream_generations(0);
  Value stale = open_port(keep, first);  // the first generation of its entry
  builtin_close(keep.list({stale}));
  // The entry's next opening passes the last generation and starts again from the first:
  // the new handle is the one the closed port was given.
  set_stream_generations(kLastGeneration);
  Value fresh = open_port(keep, second);
  EXPECT_EQ(readc(keep, fresh), "s");
  EXPECT_THROW(builtin_readc(keep.list({stale})), TopLevelTransfer);
  EXPECT_THROW(builtin_read(keep.list({stale})), TopLevelTransfer);
  EXPECT_EQ(readc(keep, fresh), "e");
  // Closing the stale port again leaves the open one alone.
  EXPECT_EQ(builtin_close(keep.list({stale})), g_t);
  EXPECT_EQ(readc(keep, fresh), "c");
}

}  // namespace
}  // namespace lisp
