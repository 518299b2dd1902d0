// SPDX-License-Identifier: GPL-3.0-or-later
// The battle log in the Qt memo: appending one line must cost the same with
// 10 lines in the log as with 10,000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <memory>
#include <string>

#include "desktop/form_window.h"
#include "toolkit/application.h"
#include "toolkit/services.h"

namespace {

const std::string kLine = "Ян атакует Чудище и наносит 12 урона\r";

void BM_MemoAppend(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  tk::SilentMessages messages;
  tk::FixedClock clock;
  tk::LinearRandom random;
  tk::Application app(messages, clock, random);
  tk::Form& form = app.createForm("Form1");
  form.setBounds(0, 0, 420, 320);
  form.build({{"Memo1", tk::Kind::Memo, 10, 10, 396, 131}});
  tk::Control& memo = *form.find("Memo1");
  memo.wordWrap = true;
  memo.scrollBar = true;
  velloran::desktop::FormWindow window(form);
  form.show();

  std::string base;
  for (int i = 0; i < lines; ++i) base += kLine;
  constexpr int kBatch = 10;
  for (auto _ : state) {
    state.PauseTiming();
    memo.setText(base);  // back to the measured length
    QApplication::processEvents();
    state.ResumeTiming();
    for (int i = 0; i < kBatch; ++i) memo.append(kLine);
    QApplication::processEvents();  // layout and painting belong to the cost
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["lines"] = lines;
  state.counters["us_per_append"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_MemoAppend)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
