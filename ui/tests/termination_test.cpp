// SPDX-License-Identifier: MIT
#include <QTest>
#include <csignal>

#include "hang_limit.hpp"
#include "ui/platform/termination.hpp"

class TerminationTest : public QObject {
  Q_OBJECT

 private slots:
  void signalsBecomeRequestsInTheEventLoop_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("one SIGTERM") << 1;
    QTest::newRow("a burst of SIGTERM") << 50;
  }
  void signalsBecomeRequestsInTheEventLoop() {
    QFETCH(int, count);
    int requests = 0;
    const orifice::ui::TerminationRequests termination([&] { ++requests; });
    for (int i = 0; i < count; ++i) {
      QCOMPARE(std::raise(SIGTERM), 0);
    }
    // The handler only writes; the request runs once the loop reads it.
    QCOMPARE(requests, 0);
    QTRY_VERIFY_WITH_TIMEOUT(requests >= 1, kHangLimitMs);
    const int seen = requests;
    QTest::qWait(100);
    QCOMPARE(requests, seen);
    QVERIFY(seen <= count);
  }

  void theEarlierHandlerComesBack() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    QCOMPARE(sigaction(SIGTERM, &ignore, &before), 0);
    {
      const orifice::ui::TerminationRequests termination([] {});
      struct sigaction during {};
      QCOMPARE(sigaction(SIGTERM, nullptr, &during), 0);
      QVERIFY(during.sa_handler != SIG_IGN && during.sa_handler != SIG_DFL);
    }
    struct sigaction after {};
    QCOMPARE(sigaction(SIGTERM, nullptr, &after), 0);
    QVERIFY(after.sa_handler == SIG_IGN);
    QCOMPARE(sigaction(SIGTERM, &before, nullptr), 0);
  }

  void aSecondObjectAfterTheFirstStillWorks() {
    for (int round = 0; round < 2; ++round) {
      int requests = 0;
      const orifice::ui::TerminationRequests termination([&] { ++requests; });
      QCOMPARE(std::raise(SIGTERM), 0);
      QTRY_COMPARE_WITH_TIMEOUT(requests, 1, kHangLimitMs);
    }
  }
};

QTEST_GUILESS_MAIN(TerminationTest)
#include "termination_test.moc"
