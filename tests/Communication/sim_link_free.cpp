// Freeing a TCP link while a request holds it and others wait for its lock, against the
// simulated Ethernet drive: the running request waits until the waiters and Free_Comm
// are all queued, then goes on. Repeated, since the order in which
// the queued threads get the lock is the scheduler's; under AddressSanitizer every round
// must be clean.
#include "Communication/COMM_FACTORY.h"
#include "Communication/BASE_COMM.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/support/Test_Sync.h"
#include "tests/sim/Sim_Link_Drive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using testsupport::Gate;
using testsupport::eventually;

class LinkFree : public ::testing::TestWithParam<int> {};

TEST_P(LinkFree, FreeCommWaitsOutRunningAndWaitingRequests)
{
    commtest::Log_Env log;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Gate gate;
        sim::Link_Drive drive(GetParam());
        ASSERT_TRUE(drive.start());
        COMM_FACTORY f;
        BASE_COMM* link = f.Create_Comm(GetParam());
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(link->InitCom_TCP("127.0.0.1", drive.port()));
        link->Set_Max_Retry(1);

        std::vector<std::thread> requests;
        requests.emplace_back([link, &gate] {
            uint16_t w[1];
            link->Request_With_Retry(1, [&] {
                gate.enter_and_wait();
                return link->Read_N(1, 0, 1, w);
            });
        });
        gate.wait_inside();   // the first request holds the link lock
        requests.emplace_back([link] { link->Write_1(1, 0, 1); });
        requests.emplace_back([link] {
            uint8_t back[512];
            const uint8_t data[1] = {7};
            int n = 512;
            link->QIP_4707_Forward(1, 1, data, n, back);
        });
        // Running: the lock; waiting: two with a reference and the lock.
        EXPECT_TRUE(eventually([&] { return link->Link_Lock.Users() >= 5; })) << link->Link_Lock.Users();
        std::atomic<bool> freed{false};
        std::thread freer([&] {
            f.Free_Comm(link);
            freed = true;
        });
        EXPECT_TRUE(eventually([&] { return link->Link_Lock.Users() >= 6 || freed; })) << link->Link_Lock.Users();
        // One more caller queues on the lock behind Free_Comm.
        requests.emplace_back([link] {
            uint16_t w[1];
            link->Request_With_Retry(2, [&] { return link->Read_N(1, 0, 1, w); });
        });
        EXPECT_TRUE(eventually([&] { return link->Link_Lock.Users() >= 7 || freed; })) << link->Link_Lock.Users();
        EXPECT_FALSE(freed);
        gate.release();
        for (auto& t : requests) t.join();
        freer.join();
        EXPECT_TRUE(freed);
        drive.stop();
    }
}

INSTANTIATE_TEST_SUITE_P(LinkTypes, LinkFree, ::testing::Values(5, 10),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

} // namespace
