// The chart window and its plot under the offscreen platform: what is drawn from the
// samples, the controls, recording and replaying.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cstring>
#include <optional>
#include <filesystem>
#include <thread>

#include "gui/AppFixture.h"
#include "components/comm/QorConnection.h"
#include "fixtures/FakeLink.h"
#include "gui/chart/BandLegend.h"
#include "gui/chart/ChartView.h"
#include "gui/chart/ChartWindow.h"
#include "gui/chart/LiveTrace.h"
#include "recorder/CsvRecordingReader.h"
#include "recorder/CsvRecordingWriter.h"

namespace vzt::test {
namespace {

// A chart source over a plain vector that each test fills directly.
class VectorSource : public ChartSource {
 public:
  std::size_t Size() const override { return samples.size(); }
  const LiveSample& At(std::size_t i) const override { return samples[i]; }
  std::vector<LiveSample> samples;
};

// Ten samples a second of a switching lambda, with values in every strip.
std::vector<LiveSample> Trace(int count, double start = 0) {
  std::vector<LiveSample> samples;
  for (int i = 0; i < count; ++i) {
    LiveSample s;
    // Samples are 0.1 s apart, and the wall clock advances with them in milliseconds.
    s.seconds = start + i * 0.1;
    s.wallMs = 1765555200000 + static_cast<std::int64_t>(s.seconds * 1000);
    // Lambda switches between 0.12 and 0.85 every seven samples, and the seventh value switches
    // with it between 0 and 2. The fourth value cycles from 850 to 899.
    s.values = {(i / 7) % 2 ? 0.85 : 0.12, 0.6, 0.6, 850.0 + i % 50, 100.0 + i % 5, 100, double((i / 7) % 2 * 2), 0, 60};
    s.packet = {46, 43, 31, 31, 100, 100, 0, 0, 80};
    samples.push_back(s);
  }
  return samples;
}

class ChartViewTest : public ::testing::Test {
 protected:
  // `source` is declared before `view`, so it is destroyed after the view that points at it.
  ChartViewTest() {
    view.resize(1000, 600);
    view.SetSource(&source);
  }
  // `grab()` renders the widget offscreen, which runs the paint code whose counters the tests
  // read.
  void Paint() { view.grab(); }
  VectorSource source;
  ChartView view;
};

TEST_F(ChartViewTest, TheWindowPicksTheSamplesOfItsTime) {
  source.samples = Trace(6000);  // ten minutes
  struct Case {
    double window, end;
    std::size_t from, to;
  } cases[] = {{10, 599.95, 5900, 6000}, {30, 300.05, 2701, 3001}, {600, 599.95, 0, 6000}, {10, 5.05, 0, 51}};
  for (const Case& c : cases) {
    view.SetWindow(c.window);
    view.SetEnd(c.end);
    EXPECT_EQ(view.VisibleRange(), std::make_pair(c.from, c.to)) << c.window << " " << c.end;
  }
}

TEST_F(ChartViewTest, LongWindowsDrawAtMostFourPointsAPixelColumnAndHiddenSeriesNone) {
  source.samples = Trace(6000);
  view.SetWindow(600);
  view.SetEnd(599.95);
  Paint();
  const int width = view.width();
  EXPECT_GT(view.PointsDrawn(0), 100);
  // Six thousand samples over a 1000-pixel view would be six per column, but the drawing thins
  // them to at most four.
  EXPECT_LE(view.PointsDrawn(0), 4 * width);
  view.SetWindow(10);
  Paint();
  EXPECT_EQ(view.PointsDrawn(0), 101) << "every sample of a short window, and the one before it";
  view.SetSeriesShown(0, false);
  Paint();
  // Hiding series 0 leaves series 1 still drawing.
  EXPECT_EQ(view.PointsDrawn(0), 0);
  EXPECT_GT(view.PointsDrawn(1), 0);
}

TEST_F(ChartViewTest, AGapBreaksTheLine) {
  source.samples = Trace(100);
  source.samples[50].gap = true;
  for (double& v : source.samples[50].values) v = std::nan("");
  // The samples after the gap are shifted 30 s later, so the two pieces sit apart but still fall
  // within the 120 s window ending at 50.
  for (std::size_t i = 51; i < 100; ++i) source.samples[i].seconds += 30;  // the link came back later
  view.SetWindow(120);
  view.SetEnd(50);
  Paint();
  // 99 is the 100 samples less the gap sample, whose values are NaN.
  EXPECT_EQ(view.PointsDrawn(0), 99) << "both pieces, without the gap";
}

TEST_F(ChartViewTest, TheCursorPointsAtTheNearestSample) {
  source.samples = Trace(300);
  view.SetWindow(10);
  view.SetEnd(29.95);
  EXPECT_FALSE(view.CursorSample());
  const QRect plot = view.PlotArea();
  for (double seconds : {20.0, 25.04, 29.9}) {
    // The window begins at 19.95 s, so a time maps to its fraction of the plot width. For example,
    // 25.04 lands 0.509 of the way across.
    view.SetCursorX(plot.left() + static_cast<int>(std::lround((seconds - 19.95) / 10 * plot.width())));
    ASSERT_TRUE(view.CursorSample());
    // The nearest sample is at most half the 0.1 s spacing away, plus a little for rounding to a
    // whole pixel.
    EXPECT_NEAR(source.samples[*view.CursorSample()].seconds, seconds, 0.051) << seconds;
  }
  Paint();  // the cursor box draws without fault
}

TEST_F(ChartViewTest, NoSamplesDrawsTheEmptyGrid) {
  // An empty source must paint the grid without drawing any points.
  Paint();
  source.samples = Trace(1);
  Paint();
  EXPECT_EQ(view.PointsDrawn(0), 1);
}

// A flat lambda at `volts`, the other voltage hidden, a chart of `size` in a font of `pixels`.
struct Look {
  // The font's pixel size for this look.
  int pixels;
  QSize size;
};

// The looks run from a small chart in a 12-pixel font to a large one in a 29-pixel font.
const Look kLooks[] = {{12, {700, 450}}, {12, {1000, 600}}, {16, {1000, 650}}, {23, {1400, 900}}, {29, {1800, 950}}};

void SetFontPixels(QWidget& w, int pixels) {
  QFont font = w.font();
  font.setPixelSize(pixels);
  w.setFont(font);
}

// The rows of a pixel column where the lambda line is drawn.
std::vector<int> LambdaRows(const QImage& image, int x, int from, int to) {
  std::vector<int> rows;
  for (int y = std::max(0, from); y <= std::min(image.height() - 1, to); ++y) {
    const QColor c = image.pixelColor(x, y);
    // Only strongly blue pixels count, which this test takes to be the lambda line.
    if (c.blue() > 120 && c.red() < 120 && c.green() < 150) rows.push_back(y);
  }
  return rows;
}

// Every grid line carries the label of its value, at its height, whatever the font and the
// range; a sample of a line's value is drawn on that line.
TEST_F(ChartViewTest, EveryGridLineIsLabelledWithTheValueItIsDrawnAt) {
  // With series 1 hidden for the whole test, the volts strip holds lambda alone.
  view.SetSeriesShown(1, false);
  for (const Look& look : kLooks) {
    SetFontPixels(view, look.pixels);
    view.resize(look.size);
    for (double peak : {0.3, 0.86, 1.0, 3.0, 4.6}) {
      SCOPED_TRACE(std::to_string(look.pixels) + " px, " + std::to_string(look.size.width()) + " wide, peak " +
                   std::to_string(peak));
      source.samples = Trace(300);
      // This scales the trace so its higher level, 0.85, becomes `peak`. For example, with a peak
      // of 3.0, the 0.12 samples become about 0.42.
      for (LiveSample& s : source.samples) s.values[kLambda] *= peak / 0.85;
      view.SetWindow(30);
      view.SetEnd(29.95);
      Paint();
      std::vector<ChartView::DrawnTick> volts;
      for (const auto& t : view.Ticks())
        if (t.strip == ChartStrip::Volts) volts.push_back(t);
      ASSERT_GE(volts.size(), 3u);
      const double step = volts[1].value - volts[0].value;
      // The volts scale reaches at least 1 V, even when the data peaks at 0.3.
      const double top = std::max(peak, 1.0);  // a volt at least
      EXPECT_LT(volts.back().value - step, top) << "the top line is the first above the data";
      EXPECT_GE(volts.back().value, top);
      for (std::size_t i = 0; i < volts.size(); ++i) {
        EXPECT_EQ(volts[i].label.toDouble(), volts[i].value) << volts[i].label.toStdString();
        EXPECT_NEAR(volts[i].labelRect.center().y(), volts[i].y, 1) << volts[i].label.toStdString();
        // This divides the step by its power of ten. For example, 0.2 has a log10 of about -0.70,
        // which floors to -1, leaving 2. The 1e-9 keeps a log10 that comes out just under a whole
        // number from flooring one too low.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
            << "step " << step;
        // Evenly spaced: the line's height follows its value.
        const double expectedY = volts[0].y + (volts.back().y - volts[0].y) * (volts[i].value - volts[0].value) /
                                                  (volts.back().value - volts[0].value);
        EXPECT_NEAR(volts[i].y, expectedY, 1) << volts[i].label.toStdString();
      }
      // Each line's value drawn as a flat lambda lies on the line (on the smallest and the
      // largest look, for time).
      if (peak != 3.0 || (&look != &kLooks[0] && &look != &std::end(kLooks)[-1])) continue;
      for (const auto& tick : volts) {
        // One sample at the peak, at the left, keeps the scale.
        for (LiveSample& s : source.samples) s.values[kLambda] = tick.value;
        source.samples[10].values[kLambda] = peak;
        const QImage image = view.grab().toImage();
        const int x = view.PlotArea().center().x();
        // The line is searched for within 6 pixels above and below the grid line, in the plot's
        // middle column.
        const std::vector<int> rows = LambdaRows(image, x, tick.y - 6, tick.y + 6);
        ASSERT_FALSE(rows.empty()) << "no line near " << tick.label.toStdString();
        // The middle of the line's thickness must lie within a pixel of the grid line.
        EXPECT_NEAR((rows.front() + rows.back()) / 2.0, tick.y, 1) << tick.label.toStdString();
      }
    }
  }
}

// Units in every language and every scale stand clear of the numbers, the time labels and
// the references' names.
TEST_F(ChartViewTest, NoTextCoversAnother) {
  source.samples = Trace(300);
  // The reference values 0.55 and 0.56 are close together, so their long names crowd each other.
  view.SetReferences({0.55, 0.56, 0.6}, {"Odn. wolne obr.", "Odn. poza wolnymi obr.", "Odn. moc"});
  const std::array<QString, 6> captions{"Lambda", "TPS", "Obroty", "Pozycja", "Domyślna", "Temperatura"};
  // Each language has its own speed unit; "giri/min" is the longest.
  for (const std::array<QString, 6>& units :
       {std::array<QString, 6>{"V", "V", "obr/min", "", "", "°C"}, {"V", "V", "RPM", "", "", "°C"},
        {"V", "V", "giri/min", "", "", "°C"}}) {
    view.SetTexts(captions, units, "s");
    for (const Look& look : kLooks) {
      SetFontPixels(view, look.pixels);
      view.resize(look.size);
      // A 10 s window and a 600 s window give different time labels to place.
      for (double window : {10.0, 600.0}) {
        view.SetWindow(window);
        view.SetEnd(29.95);
        Paint();
        const auto& texts = view.Texts();
        // Every drawn text rectangle is checked against every other one, each pair once.
        for (std::size_t a = 0; a < texts.size(); ++a)
          for (std::size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_FALSE(texts[a].rect.intersects(texts[b].rect))
                << units[2].toStdString() << ", " << look.pixels << " px, " << window << " s: \""
                << texts[a].text.toStdString() << "\" covers \"" << texts[b].text.toStdString() << "\"";
      }
    }
  }
}

// The band is coloured only where a sample said which band the lambda was in: a stretch
// without samples, a lost link and a band the controller did not give stay hatched.
TEST_F(ChartViewTest, TheBandShowsNoDataWhereThereWasNone) {
  std::vector<LiveSample> samples;
  // Fills `[from, to)` with samples every 0.1 s in the given band. The 1e-9 keeps accumulated
  // rounding from adding a sample at `to`, so add(0, 10, 0) gives 0.0 through 9.9.
  auto add = [&](double from, double to, double band) {
    for (double t = from; t < to - 1e-9; t += 0.1) {
      LiveSample s = Trace(1, t).front();
      s.values[kLambdaBand] = band;
      samples.push_back(s);
    }
  };
  add(0, 10, 0);   // lean
  add(20, 25, 2);  // rich, after ten seconds without data
  LiveSample gap = Trace(1, 25.05).front();
  gap.gap = true;
  for (double& v : gap.values) v = std::nan("");
  samples.push_back(gap);
  add(27, 30, 1);  // in band, after the link came back
  add(30, 33, 3);  // no band the lamps know
  add(33, 36, std::nan(""));
  source.samples = samples;
  view.SetWindow(40);
  view.SetEnd(38);
  const QImage image = view.grab().toImage();
  const QRect band = view.BandArea();
  auto colourAt = [&](double seconds) {
    // `XOf` maps a time to its x in the view, and the colour is read at the middle height of the
    // band strip.
    return image.pixelColor(static_cast<int>(std::lround(view.XOf(seconds))), band.center().y());
  };
  auto isBandColour = [](const QColor& c) {
    return std::any_of(kLambdaBandColours.begin(), kLambdaBandColours.end(), [&](const QColor& b) { return b == c; });
  };
  struct Case {
    double seconds;
    std::optional<QColor> colour;  // none: no band colour
  } cases[] = {{-1, {}},  {0.5, kLambdaBandColours[0]}, {9.5, kLambdaBandColours[0]}, {12, {}}, {15, {}}, {19.5, {}},
               {20.5, kLambdaBandColours[2]}, {26, {}}, {28, kLambdaBandColours[1]}, {31, {}}, {34.5, {}}, {37, {}}};
  for (const Case& c : cases) {
    const QColor drawn = colourAt(c.seconds);
    if (c.colour)
      EXPECT_EQ(drawn, *c.colour) << c.seconds << " s";
    else
      EXPECT_FALSE(isBandColour(drawn)) << c.seconds << " s: " << drawn.name().toStdString();
  }
}

// The buffer holds a 32-bit length of 9 in native byte order, then nine data bytes with lambda's
// raw value second, padded with zeros to 256 bytes.
std::vector<unsigned char> Packet(unsigned char lambda) {
  std::vector<unsigned char> buffer(256, 0);
  const std::int32_t size = 9;
  std::memcpy(buffer.data(), &size, 4);
  const unsigned char data[] = {46, lambda, 31, 31, 100, 100, 1, 0, 80};
  std::memcpy(buffer.data() + 4, data, sizeof data);
  return buffer;
}

class ChartWindowTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Create();
    // The process id in the folder name keeps concurrent test runs apart.
    folder = std::filesystem::temp_directory_path() / ("vzt-chart-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The callback answers whether the link is being brought back; here it never is.
    trace = std::make_unique<LiveTrace>(*module, [] { return false; });
    window = std::make_unique<ChartWindow>(*trace);
    window->showMessage = [this](const QString& text) { messages << text; };
    window->show();
  }
  void TearDown() override {
    // The window is built on `*trace`, so it is destroyed first.
    window.reset();
    trace.reset();
    std::filesystem::remove_all(folder);
    AppFixture::TearDown();
  }
  void Arrive(int count) {
    for (int i = 0; i < count; ++i) {
      auto buffer = Packet(static_cast<unsigned char>(i % 2 ? 40 : 5));
      // This feeds the trace as if a packet-arrived message came, with the buffer's address as the
      // wParam.
      trace->Feed().Perform(MSG_PACKET_ARRIVED, AsWParam(buffer.data()), 0);
      // Spaces the packets a little in time, so successive samples do not share a timestamp.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::string Path(const char* name) const { return (folder / name).string(); }

  std::filesystem::path folder;
  std::unique_ptr<LiveTrace> trace;
  std::unique_ptr<ChartWindow> window;
  QStringList messages;
};

TEST_F(ChartWindowTest, LiveDataMovesTheEndUnlessPaused) {
  Arrive(5);
  // Less than a window of data: the plot starts at the first sample.
  EXPECT_EQ(window->View().End(), trace->Samples().At(0).seconds + window->View().Window());
  window->SetWindowSeconds(10);
  // Shrinking the view's window to 5 ms makes the data longer than the window, so the end must
  // follow the newest sample.
  window->View().SetWindow(0.005);
  Arrive(1);
  EXPECT_EQ(window->View().End(), trace->Samples().Newest().seconds);
  window->SetPaused(true);
  const double frozen = window->View().End();
  Arrive(5);
  // 11 is 5 + 1 + 5 packets.
  EXPECT_EQ(trace->Samples().Size(), 11u) << "data keeps coming in while paused";
  EXPECT_EQ(window->View().End(), frozen);
  // Space toggles the pause, and resuming jumps the end to the newest sample.
  QTest::keyClick(window.get(), Qt::Key_Space);
  EXPECT_FALSE(window->Paused());
  EXPECT_EQ(window->View().End(), trace->Samples().Newest().seconds);
  EXPECT_GT(window->View().End(), frozen);
}

TEST_F(ChartWindowTest, TimeWindowsAndSeriesBoxes) {
  auto* box = window->findChild<QComboBox*>("WindowBox");
  ASSERT_EQ(box->count(), 4);
  const double expected[] = {10, 30, 120, 600};
  for (int i = 0; i < 4; ++i) {
    box->setCurrentIndex(i);
    // `setCurrentIndex` does not emit `activated`, so the signal is emitted by hand, as a user's
    // choice would.
    emit box->activated(i);
    EXPECT_EQ(window->View().Window(), expected[i]);
  }
  auto* lambda = window->findChild<QCheckBox*>("SeriesBox0");
  lambda->setChecked(false);
  EXPECT_FALSE(window->View().SeriesShown(0));
  lambda->setChecked(true);
  EXPECT_TRUE(window->View().SeriesShown(0));
}

TEST_F(ChartWindowTest, RecordingWritesTheArrivingPacketsUntilStopped) {
  // Replaces the file dialog and checks that the suggested name is a CSV file.
  window->askRecordingPath = [this](const QString& suggested) {
    EXPECT_TRUE(suggested.endsWith(".csv")) << suggested.toStdString();
    return QString::fromStdString(Path("live.csv"));
  };
  window->ToggleRecording();
  ASSERT_TRUE(trace->Recording());
  EXPECT_TRUE(window->Status().text().contains("live.csv"));
  Arrive(6);
  window->ToggleRecording();
  EXPECT_FALSE(trace->Recording());
  // Where the file is stays in the status line, the whole path, until the next recording.
  const QString saved = QString::fromStdU16String(module->Translator()->GetString(534, 0));
  ASSERT_TRUE(saved.contains("%1"));
  EXPECT_EQ(window->Status().text(), saved.arg(QString::fromStdString(Path("live.csv"))));
  // Reapplying the texts, as a language change does, must keep the saved path in the status line.
  window->ApplyTexts();
  EXPECT_EQ(window->Status().text(), saved.arg(QString::fromStdString(Path("live.csv"))));
  const Recording r = ReadRecording(Path("live.csv"));
  ASSERT_TRUE(r.Complete()) << r.error;
  ASSERT_EQ(r.samples.size(), 6u);
  // The raw 40 of the second packet (i = 1 is odd) scales to 5 × 40 / 255 ≈ 0.784 V.
  EXPECT_NEAR(r.samples[1].values[kLambda], 5.0 * 40 / 255, 0.005);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ChartWindowTest, ARecordingThatCannotStartIsTold) {
  // The folder does not exist, so opening the file fails, and the message must name the path.
  window->askRecordingPath = [this](const QString&) { return QString::fromStdString(Path("no/such/live.csv")); };
  window->ToggleRecording();
  EXPECT_FALSE(trace->Recording());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("no/such/live.csv")) << messages[0].toStdString();
}

// The chart over a link of its own that the test pulls and brings back.
class ChartWindowLinkTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    // The window is dropped before the trace it refers to, then both are rebuilt over the fake
    // link with a reconnect flag the test controls.
    window.reset();
    trace.reset();
    link.open = true;
    module->QorConnection()->AttachLink(&link);
    trace = std::make_unique<LiveTrace>(*module, [this] { return reconnecting; });
    window = std::make_unique<ChartWindow>(*trace);
    window->showMessage = [this](const QString& text) { messages << text; };
    window->show();
  }

  FakeLink link;
  bool reconnecting = false;
};

// A recording stopped while its link is lost says so and where its rows are, and the file
// ends with the gap row; a link that came back first leaves a gap inside and nothing to tell.
TEST_F(ChartWindowLinkTest, AStopWhileTheLinkIsLostSaysSo) {
  struct Case {
    const char* file;
    bool comesBack;
  } cases[] = {{"lost.csv", false}, {"back.csv", true}};
  for (const Case& c : cases) {
    messages.clear();
    link.open = true;
    reconnecting = false;
    const QString path = QString::fromStdString(Path(c.file));
    // Captures `path` by reference; it lives until the end of the loop body, and the hook is
    // replaced on each pass.
    window->askRecordingPath = [&](const QString&) { return path; };
    window->ToggleRecording();
    ASSERT_TRUE(trace->Recording());
    Arrive(3);
    link.open = false;
    reconnecting = true;
    QTest::qWait(700);  // the trace looks at the link every half second
    if (c.comesBack) {
      link.open = true;
      reconnecting = false;
      Arrive(2);
    }
    window->ToggleRecording();
    ASSERT_FALSE(trace->Recording());

    const Recording r = ReadRecording(path.toStdString());
    ASSERT_TRUE(r.Complete()) << r.error;
    ASSERT_GE(r.samples.size(), 4u) << c.file;
    std::size_t gaps = 0;
    for (const LiveSample& s : r.samples) gaps += s.gap ? 1 : 0;
    EXPECT_EQ(gaps, 1u) << c.file;
    // Only the file stopped while the link was lost ends on its gap row.
    EXPECT_EQ(r.samples.back().gap, !c.comesBack) << c.file;
    if (c.comesBack) {
      EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
      continue;
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(Text(196).isEmpty());
    // The message is text 196 with the file's path filled in, and the status line shows the same
    // text.
    EXPECT_EQ(messages[0], Text(196).arg(path));
    EXPECT_EQ(window->Status().text(), messages[0]);
    window->ApplyTexts();
    // Reapplying the texts must not raise the message a second time.
    EXPECT_EQ(messages.size(), 1) << "told once";
  }
}

// Under the chart, what the band's colours mean, in the interface language, each with the
// colour the band is drawn in.
TEST_F(ChartWindowTest, TheLegendNamesTheBandsColours) {
  const struct {
    int language;
    QString title;
    std::array<QString, BandLegend::kEntries> entries;
  } cases[] = {{1, "Lambda band:", {"lean", "in band", "rich", "no data"}},
               {2, "Pasmo lambda:", {"uboga", "w paśmie", "bogata", "brak danych"}}};
  for (const auto& c : cases) {
    // Language 1 gives the English texts and language 2 the Polish ones, as the expected titles
    // show.
    module->Translator()->SetLanguage(c.language);
    window->ApplyTexts();
    QCoreApplication::processEvents();  // the window lays out again for the new texts
    BandLegend& legend = window->Legend();
    EXPECT_EQ(legend.Title(), c.title);
    EXPECT_EQ(legend.Entries(), c.entries);
    EXPECT_TRUE(legend.isVisible());
    EXPECT_GE(legend.width(), legend.sizeHint().width()) << "every text whole";
    const QImage image = legend.grab().toImage();
    for (std::size_t i = 0; i < kLambdaBandColours.size(); ++i)
      EXPECT_EQ(image.pixelColor(legend.SwatchArea(i).center()), kLambdaBandColours[i]) << i;
    // The fourth swatch, "no data", is hatched, so its centre is either the hatch or its
    // background.
    QColor hatched = image.pixelColor(legend.SwatchArea(3).center());
    EXPECT_TRUE(hatched == kNoDataBackground || hatched == kNoDataHatch) << hatched.name().toStdString();
  }
}

TEST_F(ChartWindowTest, ReplayShowsTheFileWithASliderAndBackToLive) {
  {
    CsvRecordingWriter writer;
    RecordingInfo info;
    info.parameters = {{"RifLambdaAlMinimo", "0.55 V"}};
    ASSERT_TRUE(writer.Open(Path("trace.csv"), info));
    // 1200 samples at 0.1 s make 120 s of recording.
    for (const LiveSample& s : Trace(1200)) ASSERT_TRUE(writer.Write(s));
    ASSERT_TRUE(writer.Close());
  }
  ASSERT_TRUE(window->Replay(QString::fromStdString(Path("trace.csv"))));
  EXPECT_TRUE(window->Replaying());
  EXPECT_TRUE(window->Slider().isVisibleTo(window.get()));
  EXPECT_EQ(window->View().End(), 30) << "the first window of the file";
  // A slider value of 900 puts the end at 90 s, so the 30 s window holds samples 600 through 900.
  window->Slider().setValue(900);
  EXPECT_EQ(window->View().End(), 90);
  EXPECT_EQ(window->View().VisibleRange(), std::make_pair(std::size_t{600}, std::size_t{901}));
  Arrive(3);
  EXPECT_EQ(window->View().End(), 90) << "live data does not move a replay";
  window->findChild<QPushButton*>("LiveButton")->click();
  EXPECT_FALSE(window->Replaying());
  EXPECT_FALSE(window->Slider().isVisibleTo(window.get()));
  EXPECT_EQ(window->View().End(), trace->Samples().At(0).seconds + 30);
}

TEST_F(ChartWindowTest, ARecordingKeepsTheJobAndTheReplayShowsIt) {
  // The third job field is empty, and the fifth runs over two lines.
  module->SetJob({"Kowalski, Jan", "WX 1234", "", "Łukasz", "first line\nsecond line"});
  window->askRecordingPath = [this](const QString&) { return QString::fromStdString(Path("job.csv")); };
  window->ToggleRecording();
  Arrive(3);
  window->ToggleRecording();
  // Clearing the job means the replay can only show the one stored in the file.
  module->SetJob({});
  ASSERT_TRUE(window->Replay(QString::fromStdString(Path("job.csv"))));
  const QString status = window->Status().text();
  EXPECT_TRUE(status.startsWith(QString::fromStdString(Path("job.csv")))) << status.toStdString();
  // The joined line leaves the empty third field out.
  EXPECT_TRUE(status.contains("Kowalski, Jan · WX 1234 · Łukasz")) << status.toStdString();
  EXPECT_TRUE(window->Status().toolTip().contains("first line\nsecond line")) << window->Status().toolTip().toStdString();
  window->ShowLive();
  // Going back to live clears the job shown from the file.
  EXPECT_TRUE(window->Status().toolTip().isEmpty());
}

TEST_F(ChartWindowTest, ADamagedFileShowsItsRowsAndNamesTheLine) {
  {
    CsvRecordingWriter writer;
    ASSERT_TRUE(writer.Open(Path("damaged.csv"), RecordingInfo{}));
    for (const LiveSample& s : Trace(20)) ASSERT_TRUE(writer.Write(s));
    ASSERT_TRUE(writer.Close());
  }
  std::FILE* f = std::fopen(Path("damaged.csv").c_str(), "a");
  // Appends a row whose third column is not a number.
  std::fputs("2025-12-12T17:00:09.000+01:00,9,zz\n", f);
  std::fclose(f);
  ASSERT_TRUE(window->Replay(QString::fromStdString(Path("damaged.csv"))));
  ASSERT_EQ(messages.size(), 1);
  // The header has 5 lines and the column row one: the damaged row is line 27.
  EXPECT_TRUE(messages[0].contains("27")) << messages[0].toStdString();
  // The 20 good rows stay on show.
  EXPECT_EQ(window->View().VisibleRange().second, 20u);

  messages.clear();
  std::FILE* g = std::fopen(Path("other.csv").c_str(), "w");
  // A file without the recording header is refused, and the refusal names the file.
  std::fputs("a,b,c\n1,2,3\n", g);
  std::fclose(g);
  EXPECT_FALSE(window->Replay(QString::fromStdString(Path("other.csv"))));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("other.csv"));
  EXPECT_TRUE(window->Replaying()) << "the damaged file stays on show";
}

TEST_F(ChartWindowTest, MainWindowF6AndTheLivePanelButtonOpenTheChart) {
  int asked = 0;
  QWidget* from = nullptr;
  // Counts the calls and remembers which widget asked for the chart.
  form->onShowChart = [&](QWidget* w) {
    ++asked;
    from = w;
  };
  ShowMain();
  QTest::keyClick(form.get(), Qt::Key_F6);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(from, form.get());
  // The same hook is handed to the configuration window, so both paths are counted together.
  config->Window().onShowChart = form->onShowChart;
  auto* button = config->Window().findChild<QPushButton*>("ButtonGrafico");
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(from, &config->Window());
}

// The recording's life beside the windows: a lost link that is being brought back keeps it
// going, a link closed for good (the user disconnected) ends it with the file whole.
class LiveTraceTest : public ::testing::Test {
 protected:
  LiveTraceTest() {
    DataModuleOptions options;
    options.dllName = "";
    module = std::make_unique<TSerialDataModule>(options);
    link.open = true;
    module->QorConnection()->AttachLink(&link);
    trace = std::make_unique<LiveTrace>(*module, [this] { return reconnecting; });
    // The process id keeps the recording files of concurrent runs apart.
    path = (std::filesystem::temp_directory_path() / ("vzt-trace-" + std::to_string(::getpid()) + ".csv")).string();
  }
  ~LiveTraceTest() override {
    // The trace goes before the module it was built on, then the file is removed.
    trace.reset();
    module.reset();
    std::remove(path.c_str());
  }
  void Arrive() {
    auto buffer = Packet(30);
    trace->Feed().Perform(MSG_PACKET_ARRIVED, AsWParam(buffer.data()), 0);
  }

  FakeLink link;
  std::unique_ptr<TSerialDataModule> module;
  bool reconnecting = false;
  std::unique_ptr<LiveTrace> trace;
  std::string path;
};

TEST_F(LiveTraceTest, ALostLinkKeepsRecordingADisconnectEndsIt) {
  ASSERT_TRUE(trace->StartRecording(QString::fromStdString(path)));
  Arrive();
  link.open = false;
  // The link is lost while the reconnect flag says it is being brought back, so the recording must
  // go on.
  reconnecting = true;
  QTest::qWait(700);
  EXPECT_TRUE(trace->Recording()) << "the link is being brought back";
  link.open = true;
  reconnecting = false;
  QTest::qWait(700);
  Arrive();
  // This time the link closes with the reconnect flag off, which ends the recording.
  link.open = false;
  QTest::qWait(700);
  EXPECT_FALSE(trace->Recording()) << "closed for good";
  EXPECT_TRUE(trace->RecordingError().isEmpty());
  const Recording r = ReadRecording(path);
  EXPECT_TRUE(r.Complete()) << r.error;
  // Beside the two handed over, the refresher (kept on for the recording while the link
  // was open) fetched packets of its own from the fake line.
  EXPECT_GT(r.samples.size(), 2u);
}

TEST_F(LiveTraceTest, ARecordingStartedWithoutALinkWaitsForIt) {
  link.open = false;
  // Recording can start with no link open and keep going until stopped.
  ASSERT_TRUE(trace->StartRecording(QString::fromStdString(path)));
  QTest::qWait(700);
  EXPECT_TRUE(trace->Recording());
  trace->StopRecording();
  EXPECT_TRUE(ReadRecording(path).Complete());
}

TEST_F(LiveTraceTest, TheRingKeepsTenMinutesAndNoMore) {
  // 500 packets beyond capacity make the ring drop its oldest samples.
  for (std::size_t i = 0; i < LiveTrace::kCapacity + 500; ++i) Arrive();
  EXPECT_EQ(trace->Samples().Size(), LiveTrace::kCapacity);
  // 6000 is ten minutes at the ten samples a second `Trace` uses.
  EXPECT_GE(LiveTrace::kCapacity, 6000u);
}

}  // namespace
}  // namespace vzt::test
