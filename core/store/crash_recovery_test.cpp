// A process killed in the middle of a write must leave a database that
// opens with every committed item and none of the uncommitted ones.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"
#include "core/store/store_writer.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;
using testing::ids_of;
using testing::text_record;

class CrashRecoveryTest : public testing::StoreTest {
 protected:
  // Runs `body` in a child process that ends with _exit in the middle of it,
  // without any clean-up; returns once the child is gone.
  template <class Body>
  void run_and_kill(Body body) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      body();
      ::_exit(3);  // not reached when the body exits first
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
};

TEST_F(CrashRecoveryTest, ExitInsideTransactionKeepsOnlyCommittedItems) {
  run_and_kill([this] {
    auto store = open_history_store(fs(), clock(), testing::kDatabasePath);
    if (!store) ::_exit(1);
    for (int i = 0; i < 5; ++i) {
      if (!insert_clip_record(*store, text_record("committed" + std::to_string(i), 100 + i))) ::_exit(1);
    }
    if (!insert_clip_records(*store, {text_record("batch-a", 200), text_record("batch-b", 201)})) ::_exit(1);
    auto transaction = begin_checked_transaction(*store);
    if (!transaction) ::_exit(1);
    for (int i = 0; i < 50; ++i) {
      if (!insert_clip_record(*store, text_record("uncommitted" + std::to_string(i), 300 + i))) ::_exit(1);
    }
    ::_exit(0);
  });

  HistoryStore store = open();
  auto records = load_history_records(store);
  ASSERT_TRUE(records.has_value()) << records.error().to_string();
  EXPECT_THAT(ids_of(*records),
              ElementsAre("batch-b", "batch-a", "committed4", "committed3", "committed2", "committed1", "committed0"));
  EXPECT_EQ(*store.connection.query_int64("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check<>'ok'"),
            0);
  // The recovered file takes new writes.
  EXPECT_TRUE(insert_clip_record(store, text_record("after", 400)).has_value());
}

TEST_F(CrashRecoveryTest, ExitInsideWriterScopeLeavesNothingOfTheScope) {
  run_and_kill([this] {
    auto store = open_history_store(fs(), clock(), testing::kDatabasePath);
    if (!store || !insert_clip_record(*store, text_record("kept", 1))) ::_exit(1);
    (void)run_in_core_writer_scope(*store, WriterHolder::HistoryItems,
                                   [&](SqlConnection&) -> Result<bool> {
                                     (void)insert_clip_record(*store, text_record("inside", 2));
                                     ::_exit(0);
                                   });
    ::_exit(1);
  });
  HistoryStore store = open();
  EXPECT_THAT(ids_of(*load_history_records(store)), ElementsAre("kept"));
}

}  // namespace
}  // namespace vantrell
