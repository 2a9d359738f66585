/*
 * Builds the coverage dialog and redraws it from a coverage::Coverage computed against the
 * targets. The constructor lays out the targets box, a vertical splitter with the table and chart
 * above the call list, and the command buttons, then puts the stored targets in the edits and
 * calls Show. Show replaces figures_ through reports::EligibleCoverage and redraws the table, the
 * chart and the call list from it; ApplyTargets runs Show again once typed targets pass
 * CheckTargets. Print and SaveWorkbook pass figures_ to a report command run through the form, and
 * written_ gathers their results for ShowCoverageWindow to return after the modal loop.
 */
#include "ui/coverage_window.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/tools.h"
#include "main/frmMain.h"
#include "platform/desktop.h"
#include "reports/coverage_print.h"
#include "reports/coverage_workbook.h"
#include "ui/draw.h"

namespace ui {
namespace {

using coverage::Figures;
using coverage::Level;

constexpr int kWidth = 1280;
constexpr int kHeight = 820;

// The colour of each level, strong for the chart's bars and pale for the
// table's cells.
struct LevelLook {
  Level level;
  const char* name;  // the chart's legend
  QColor bar;
  QColor cell;
};

// LookOf searches this table by level, and DrawChart makes one bar set per entry in this order, so
// the order is also the legend's order and the stacking order. A level not listed here gets no
// cell colour and no bar.
const LevelLook kLevels[] = {
    {Level::kBelowMinimum, "Sotto il minimo", QColor(0xd9, 0x53, 0x4f), QColor(0xf6, 0xd5, 0xd4)},
    {Level::kBetween, "Tra minimo e ottimale", QColor(0xf0, 0xad, 0x4e), QColor(0xfc, 0xeb, 0xcf)},
    {Level::kAtOptimal, "Ottimale raggiunto", QColor(0x5c, 0xb8, 0x5c), QColor(0xd6, 0xef, 0xd6)},
};

const QColor kMinimumLine(0xa0, 0x40, 0x00);
const QColor kOptimalLine(0x2e, 0x7d, 0x32);

// The columns of the coverage table.
const char* const kTableTitles[] = {"Gruppo", "Vaccinabili", "Vaccinati", "Copertura",
                                    "Mancanti al minimo"};

// The columns of the call list. The refusal's date comes before the long
// texts, so that it is seen without scrolling.
const char* const kCallTitles[] = {
    "Nr.",    "Codice fiscale", "Cognome",   "Nome",        "Età",    "Cat",
    "Fascia", "Telefono",       "Cellulare", "Rifiuto del", "E-mail", "Indirizzo"};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QString Percent(int value) {
  return QString::number(value) + "%";
}

// The heading row of the bands in the coverage table.
constexpr const char* kBandsHeading = "Per fascia d'età";

// A row of the coverage table, and the name of its bar in the chart.
struct Group {
  const Figures* figures;
  QString name;
  QString bar;  // empty: no bar
  bool bold;
};

// The order is the categories, the total, the over-65s, then the bands. Each Group points into
// `c`, so the list is valid only while that Coverage is unchanged; DrawTable and DrawChart rebuild
// it from figures_ on each draw. Bands get an empty bar name, which keeps them off the chart.
// Example: 2 categories and 3 bands give 7 groups, of which 4 have a bar.
std::vector<Group> GroupsOf(const coverage::Coverage& c) {
  std::vector<Group> groups;
  for (const Figures& f : c.categories)
    groups.push_back({&f, Q(f.code) + " – " + Q(f.label), "Cat. " + Q(f.code), false});
  groups.push_back({&c.total, Q(c.total.label), Q(c.total.label), true});
  groups.push_back({&c.over_65, Q(c.over_65.label), QString::fromUtf8("≥ 65"), true});
  for (const Figures& f : c.bands)
    groups.push_back({&f, Q(f.label), QString(), false});
  return groups;
}

// Null for a level missing from kLevels; DrawTable then leaves the coverage cell uncoloured and
// without a tooltip.
const LevelLook* LookOf(Level level) {
  for (const LevelLook& look : kLevels) {
    if (look.level == level)
      return &look;
  }
  return nullptr;
}

// The flags leave out ItemIsEditable, so a cell is read-only whatever the table's edit triggers
// are.
QTableWidgetItem* Cell(const QString& text, bool number, bool bold = false) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number)
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (bold) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  return item;
}

// A row across the whole table, in bold on grey, that heads what follows.
void SetHeadingRow(QTableWidget* table, int row, const QString& text) {
  QTableWidgetItem* item = Cell(text, false, true);
  item->setBackground(QColor(0xe4, 0xe8, 0xee));
  table->setItem(row, 0, item);
  // The span covers every column. Both tables call clearSpans before setting their row count, so a
  // span from an earlier draw never lingers over a row that now holds figures.
  table->setSpan(row, 0, 1, table->columnCount());
}

QTableWidget* MakeTable(QWidget* parent, const char* name, const char* const* titles, int count) {
  auto* table = new QTableWidget(0, count, parent);
  table->setObjectName(name);
  QStringList headers;
  for (int i = 0; i < count; ++i)
    headers << QString::fromUtf8(titles[i]);
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->setVisible(false);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  return table;
}

// A label of plain text in bold.
QLabel* BoldLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// The refusal's date as the program shows dates.
QString ShownDate(const std::string& host_date) {
  // A result of 0 is taken as a failed parse, and the host's text is then shown as it came.
  platform::TDateTime day = tools::string2date(host_date, "yyyy-mm-dd");
  return day == 0 ? Q(host_date) : DateOf(day).toString("dd/MM/yyyy");
}

}  // namespace

// The maximize and close hints are added, so the dialog can be enlarged over the call list.
CoverageWindow::CoverageWindow(TForm1& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form) {
  setObjectName("frmCopertura");
  setWindowTitle("Copertura vaccinale");
  resize(kWidth, kHeight);

  QLabel* heading = BoldLabel(this, "lbl_intestazione");
  heading->setText(Q("Copertura vaccinale antinfluenzale, campagna " + form.FCampagna + " – Dr " +
                     form.FUser.Nome() + " " + form.FUser.Cognome()));

  auto* top = new QHBoxLayout;
  top->addWidget(heading, 1, Qt::AlignBottom);
  top->addWidget(BuildTargets());

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(BuildFigures());
  splitter->addWidget(BuildCallList());
  // The figures as tall as their table; the call list takes the rest.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(splitter, 1);
  root->addWidget(BuildButtons());

  // This comes last because Show draws into table_, chart_ and call_list_, and the edits must
  // exist to be filled; the first draw thus happens before exec.
  coverage::Targets targets = coverage::ReadTargets(*form.FSession, form.FTipoVaccino);
  minimum_->setText(QString::number(targets.minimum));
  optimal_->setText(QString::number(targets.optimal));
  Show(targets);
}

QWidget* CoverageWindow::BuildTargets() {
  auto* group = new QGroupBox("Obiettivi", this);
  group->setObjectName("gb_obiettivi");
  // The validator limits the edits to 0–100 and three characters, and the width of "1000" plus 16
  // pixels fits three digits with margin. It still accepts an empty or partial entry, which is why
  // ApplyTargets checks the texts again with CheckTargets.
  auto edit = [group](const char* name) {
    auto* widget = new QLineEdit(group);
    widget->setObjectName(name);
    widget->setValidator(new QIntValidator(0, 100, widget));
    widget->setMaxLength(3);
    widget->setFixedWidth(widget->fontMetrics().horizontalAdvance("1000") + 16);
    widget->setAlignment(Qt::AlignRight);
    return widget;
  };
  minimum_ = edit("edt_minimo");
  optimal_ = edit("edt_ottimale");
  auto* apply = new QPushButton("Applica", group);
  apply->setObjectName("btn_applica");
  // No button here is auto-default, so none becomes the dialog's default through focus and fires
  // on Enter in an edit.
  apply->setAutoDefault(false);
  connect(apply, &QPushButton::clicked, this, &CoverageWindow::ApplyTargets);

  std::optional<coverage::Targets> national = coverage::NationalTargets(form_.FTipoVaccino);
  auto* hint = new QLabel(group);
  hint->setObjectName("lbl_nazionali");
  // Without national targets for the vaccine kind, the hint label stays empty.
  if (national) {
    hint->setText("(nazionali: " + Percent(national->minimum) + " e " + Percent(national->optimal) +
                  ")");
  }

  auto* layout = new QHBoxLayout(group);
  layout->addWidget(new QLabel("Minimo %", group));
  layout->addWidget(minimum_);
  layout->addSpacing(8);
  layout->addWidget(new QLabel("Ottimale %", group));
  layout->addWidget(optimal_);
  layout->addWidget(apply);
  layout->addWidget(hint);
  return group;
}

QWidget* CoverageWindow::BuildFigures() {
  auto* area = new QWidget(this);
  table_ = MakeTable(area, "tbl_copertura", kTableTitles, std::size(kTableTitles));
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // With the columns sized to their contents, the table takes its natural width and the chart,
  // stretched with factor 1, gets the remaining width.
  table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

  auto* chart = new QChart;
  chart->setTitle("Copertura per categoria");
  chart->legend()->setAlignment(Qt::AlignBottom);
  // Room on the right for the names of the target lines.
  chart->setMargins(QMargins(4, 4, 56, 4));
  // Numbers with the decimal comma.
  chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
  chart->setLocalizeNumbers(true);
  chart_ = new QChartView(chart, area);
  chart_->setObjectName("chart_copertura");
  chart_->setRenderHint(QPainter::Antialiasing);
  chart_->setMinimumWidth(430);

  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  layout->addWidget(chart_, 1);
  return area;
}

QWidget* CoverageWindow::BuildCallList() {
  auto* area = new QWidget(this);
  call_summary_ = BoldLabel(area, "lbl_da_chiamare");
  call_list_ = MakeTable(area, "tbl_da_chiamare", kCallTitles, std::size(kCallTitles));
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(call_summary_);
  layout->addWidget(call_list_, 1);
  return area;
}

QWidget* CoverageWindow::BuildButtons() {
  auto* area = new QWidget(this);
  auto button = [area](const char* caption, const char* name) {
    auto* widget = new QPushButton(caption, area);
    widget->setObjectName(name);
    widget->setAutoDefault(false);
    widget->setMinimumWidth(118);
    return widget;
  };
  QPushButton* print = button("Stampa...", "btn_stampa");
  QPushButton* save = button("Salva Excel...", "btn_salva_excel");
  QPushButton* close = button("Chiudi", "btn_chiudi");
  connect(print, &QPushButton::clicked, this, &CoverageWindow::Print);
  connect(save, &QPushButton::clicked, this, &CoverageWindow::SaveWorkbook);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(print);
  layout->addWidget(save);
  layout->addStretch();
  layout->addWidget(close);
  return area;
}

// --- the targets and the commands ------------------------------------------

void CoverageWindow::ApplyTargets() {
  coverage::TargetsCheck check =
      coverage::CheckTargets(minimum_->text().toStdString(), optimal_->text().toStdString());
  // An invalid pair shows CheckTargets' message and keeps the figures drawn against the previous
  // targets.
  if (!check.targets) {
    platform::desktop().message_box(check.message, reports::kCoverageCaption,
                                    platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  // A failed store still applies the typed targets to this window, as the box tells the user.
  if (!coverage::StoreTargets(*form_.FSession, form_.FTipoVaccino, *check.targets)) {
    platform::desktop().message_box(
        "Gli obiettivi non sono stati salvati: il server di Zorvane non li ha accettati. "
        "Valgono solo finché questa finestra resta aperta.",
        reports::kCoverageCaption, platform::MB_OK | platform::MB_ICONWARNING);
  }
  Show(*check.targets);
}

void CoverageWindow::Print() {
  RunCommand(reports::PrintCoverage);
}

void CoverageWindow::SaveWorkbook() {
  RunCommand(reports::SaveCoverageWorkbook);
}

void CoverageWindow::RunCommand(TCommandResult (*command)(TMainWindowState&,
                                                          const coverage::Coverage&)) {
  // The command runs inside form_.Run on figures_ as shown, so it reflects the targets last
  // applied rather than re-reading the stored ones. Each result goes into written_ through
  // AddFilesOf, so the caller gets what every print and save wrote, not only the last one.
  TCommandResult result = form_.Run([this, command] { return command(form_, figures_); });
  written_.AddFilesOf(result);
}

// --- drawing -----------------------------------------------------------------

void CoverageWindow::Show(const coverage::Targets& targets) {
  // figures_ is replaced whole, including figures_.targets, which the three draws compare against.
  figures_ = reports::EligibleCoverage(form_, targets);
  DrawTable();
  DrawChart();
  DrawCallList();
}

void CoverageWindow::DrawTable() {
  const coverage::Targets& targets = figures_.targets;
  std::vector<Group> groups = GroupsOf(figures_);
  table_->clearSpans();
  // One row per group plus a heading row only when there are bands. Example: 2 categories, total,
  // over-65 and 3 bands give 7 groups and 8 rows, with the heading at row 4.
  table_->setRowCount(static_cast<int>(groups.size()) + (figures_.bands.empty() ? 0 : 1));
  int row = 0;
  for (const Group& g : groups) {
    const Figures& f = *g.figures;
    // The first band is recognised by address, since each Group points into figures_.bands.
    if (!figures_.bands.empty() && &f == &figures_.bands.front())
      SetHeadingRow(table_, row++, QString::fromUtf8(kBandsHeading));
    table_->setItem(row, 0, Cell(g.name, false, g.bold));
    table_->setItem(row, 1, Cell(QString::number(f.eligible), true, g.bold));
    table_->setItem(row, 2, Cell(QString::number(f.vaccinated), true, g.bold));
    // A group with no eligible patients shows a dash instead of PercentText; the cell is still
    // coloured by LevelOf.
    QString shown = f.eligible == 0 ? QString::fromUtf8("–") : Q(f.PercentText());
    QTableWidgetItem* percent = Cell(shown, true, g.bold);
    if (const LevelLook* look = LookOf(f.LevelOf(targets))) {
      percent->setBackground(look->cell);
      percent->setToolTip(look->name);
    }
    table_->setItem(row, 3, percent);
    table_->setItem(row, 4, Cell(QString::number(f.ToMinimum(targets)), true, g.bold));
    ++row;
  }
}

// One stacked set per level: each bar has its value in the set of its
// level only, so that the bar takes that level's colour. The legend names
// the levels; each target line is named at its right end.
void CoverageWindow::DrawChart() {
  QChart* chart = chart_->chart();
  // Without removing the old series and axes, each Show would add another set of bars, lines and
  // axes to the chart.
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes())
    chart->removeAxis(axis);

  std::vector<Group> groups = GroupsOf(figures_);
  // Bands are dropped here, so the chart has bars only for the categories, the total and the
  // over-65s.
  std::erase_if(groups, [](const Group& g) { return g.bar.isEmpty(); });
  auto* bars = new QStackedBarSeries;
  QStringList names;
  for (const Group& g : groups)
    names << g.bar;
  for (const LevelLook& look : kLevels) {
    auto* set = new QBarSet(look.name);
    set->setColor(look.bar);
    set->setBorderColor(look.bar);
    for (const Group& g : groups) {
      // Every set gets a value for every bar, zero where the bar's level is another, so each
      // stacked bar has one non-zero segment, in its level's colour. Example: Percent 72.46
      // becomes round(724.6)/10 = 72.5 in its level's set and 0 in the other two.
      bool mine = g.figures->LevelOf(figures_.targets) == look.level;
      // To one decimal, as the table shows it.
      *set << (mine ? std::round(g.figures->Percent() * 10) / 10 : 0.0);
    }
    bars->append(set);
  }
  bars->setBarWidth(0.6);
  bars->setLabelsVisible(true);
  bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
  bars->setLabelsFormat("@value%");
  bars->setLabelsPrecision(3);
  chart->addSeries(bars);

  auto* x = new QBarCategoryAxis;
  x->append(names);
  auto* y = new QValueAxis;
  y->setRange(0, 100);
  y->setTickCount(6);
  y->setLabelFormat("%.0f%%");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  bars->attachAxis(x);
  bars->attachAxis(y);

  // The targets across the whole width of the bars.
  const double left = -0.5;
  const double right = static_cast<double>(groups.size()) - 0.5;
  for (auto [value, name, colour] :
       {std::tuple{figures_.targets.minimum, "minimo", kMinimumLine},
        std::tuple{figures_.targets.optimal, "ottimale", kOptimalLine}}) {
    auto* line = new QLineSeries;
    line->setName(name);
    line->append(left, value);
    line->append(right, value);
    QPen pen(colour);
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    line->setPointLabelsVisible(true);
    // Every point gets the same label text, and the left point's label is hidden below, so the
    // name appears once, at the right end, in the line's colour.
    line->setPointLabelsFormat(QString(name) + " " + Percent(value));
    line->setPointLabelsColor(colour);
    line->setPointLabelsClipping(false);
    line->setPointConfiguration(0, QXYSeries::PointConfiguration::LabelVisibility, false);
    chart->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    // The target lines get no legend entry, so the legend lists only the levels.
    for (QLegendMarker* marker : chart->legend()->markers(line))
      marker->setVisible(false);
  }
}

void CoverageWindow::DrawCallList() {
  const std::vector<coverage::Patient>& calls = figures_.to_call;
  const std::vector<coverage::Patient>& refusals = figures_.refused;
  // A heading row is added only when there are refusals.
  const int heading = refusals.empty() ? 0 : 1;
  call_list_->clearSpans();
  call_list_->setRowCount(static_cast<int>(calls.size() + refusals.size()) + heading);
  int row = 0;
  int number = 0;
  // number counts on across both lists, so refusals continue the numbering. Example: 3 calls and 2
  // refusals fill rows 0–2 numbered 1–3, leave row 3 for the heading, and fill rows 4–5 numbered
  // 4–5.
  auto add = [this, &row, &number](const coverage::Patient& p) {
    const QString texts[] = {QString::number(++number),
                             Q(p.fiscal_code),
                             Q(p.surname),
                             Q(p.name),
                             Q(p.age),
                             Q(p.category),
                             Q(p.band),
                             Q(p.phone),
                             Q(p.mobile),
                             p.refused.empty() ? QString() : ShownDate(p.refused),
                             Q(p.email),
                             Q(p.address)};
    for (int column = 0; column < static_cast<int>(std::size(texts)); ++column) {
      // Only "Nr." and "Età" are right-aligned as numbers.
      bool number_column = column == 0 || column == 4;
      call_list_->setItem(row, column, Cell(texts[column], number_column));
    }
    ++row;
  };
  for (const coverage::Patient& p : calls)
    add(p);
  // Taken before row is moved past the heading, so the heading sits between the two lists.
  const int heading_row = row;
  row += heading;
  for (const coverage::Patient& p : refusals)
    add(p);
  call_list_->resizeColumnsToContents();
  // The heading of the refusals across the whole row, set once the columns
  // fit the patients, so that its text widens none of them.
  if (heading != 0) {
    SetHeadingRow(call_list_, heading_row,
                  "Hanno rifiutato la vaccinazione nel periodo: chiamarli solo sapendolo");
  }

  QString summary =
      "Da chiamare: " + QString::number(calls.size()) + " pazienti non vaccinati nel periodo";
  if (!refusals.empty())
    summary += ", più " + QString::number(refusals.size()) + " che hanno rifiutato";
  call_summary_->setText(summary);
}

TCommandResult ShowCoverageWindow(TForm1& form, QWidget* parent) {
  // A vaccine kind without coverage gets the kNoCoverage box and a result whose outcome is
  // kCancelled; no window is built.
  if (!coverage::HasCoverage(form.FTipoVaccino)) {
    platform::desktop().message_box(coverage::kNoCoverage, reports::kCoverageCaption,
                                    platform::MB_OK | platform::MB_ICONINFORMATION);
    TCommandResult refused;
    refused.outcome = TCommandOutcome::kCancelled;
    return refused;
  }
  CoverageWindow window(form, parent);
  window.exec();
  // written() is read after exec returns and before the window goes out of scope.
  return window.written();
}

}  // namespace ui
