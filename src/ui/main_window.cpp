#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "main/frmAmbulatorio.h"
#include "platform/desktop.h"
#include "session/formLogin.h"
#include "ui/ambulatorio_dialog.h"
#include "ui/coverage_window.h"
#include "ui/draw.h"
#include "ui/grid_view.h"
#include "ui/login_dialog.h"
#include "ui/logo.h"
#include "ui/preferences.h"
#include "ui/progress_dialog.h"
#include "ui/qt_desktop.h"
#include "ui/status_text.h"
#include "ui/table_model.h"

namespace ui {
namespace {

constexpr int kWidth = 936;
constexpr int kHeight = 573;
// The smallest the window may be made; more when its contents need more.
constexpr QSize kMinimumSize(850, 350);
// The buttons are at least this wide, wider when a caption needs it.
constexpr int kButtonWidth = 118;

// What the close button asks while an extraction runs.
constexpr const char* kStopQuestion = "Interrompere l'estrazione in corso?";

// The kind radios, in the order of the group "Tipo"; a click on one runs
// KindRadioClick.
struct KindRadio {
  TRadioButton TMainWindowState::*radio;
  const char* name;
};

constexpr KindRadio kKindRadios[] = {
    {&TMainWindowState::chk_influenza, "chk_influenza"},
    {&TMainWindowState::chk_influenza_vit_D, "chk_influenza_vit_D"},
    {&TMainWindowState::chk_pneumococco, "chk_pneumococco"},
    {&TMainWindowState::chk_meningococco, "chk_meningococco"},
    {&TMainWindowState::chk_tetano, "chk_tetano"},
    {&TMainWindowState::chk_covid, "chk_covid"},
    {&TMainWindowState::chk_zoster, "chk_zoster"},
};

// A handler of the form that takes no argument, as a plain function that
// answers what the command did (nothing for a handler that is no command).
template <auto kHandler>
std::optional<TCommandResult> Call(TForm1& form) {
  if constexpr (std::is_void_v<decltype((form.*kHandler)())>) {
    (form.*kHandler)();
    return std::nullopt;
  } else {
    return (form.*kHandler)();
  }
}

// The input a still window drops: everything a user does with the mouse or
// the keyboard. The close button is refused by closeEvent.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

// A label that names `buddy` (its mnemonic moves the focus there).
QLabel* LabelOf(QLabel* label, QWidget* buddy) {
  label->setBuddy(buddy);
  return label;
}

void SetBold(QWidget* widget) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
}

// A hidden control keeps its place, as on a form laid out by coordinates:
// switching the kind shows and hides buttons without moving the others.
// A box that holds a group of choices (the cohorts, the executor panel)
// takes no room while hidden.
void KeepPlaceWhenHidden(QWidget* widget, bool keep = true) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(keep);
  widget->setSizePolicy(policy);
}

// What a column must hold: a date, a phone number, or as many characters
// as its field's width (within bounds; short fields hold codes of capital
// letters). The grid makes it no narrower than its title.
QString ColumnSample(const TFieldDef& field) {
  if (field.type == TFieldType::ftDate)
    return "00/00/0000";
  // With its prefix and blanks, as the host keeps it.
  if (field.name == "Telefono" || field.name == "Cellulare")
    return "+39 0000 000 0000";
  QChar letter = field.width <= 16 ? QChar('N') : QChar('0');
  return QString(std::clamp(field.width, 4, 24), letter);
}

}  // namespace

MainWindow::MainWindow(QtDesktop* desktop, QWidget* parent) : QWidget(parent), desktop_(desktop) {
  form_ = std::make_unique<TForm1>([](TfrmLogin& dialog) {
    LoginDialog window(dialog);
    return window.exec() == QDialog::Accepted;
  });
  form_->SetPracticeDialog(
      [this](TfrmDatiAmbulatorio& dialog) { return ShowDatiAmbulatorio(dialog, this); });
  form_->SetCoverageWindow([this](TForm1& form) { return ShowCoverageWindow(form, this); });
  setObjectName("Form1");
  setWindowIcon(QIcon(Logo(64)));
  Build();
  Connect();
  Refresh();
  FitMinimumToContents();
  resize(QSize(kWidth, kHeight).expandedTo(minimumSize()));
  if (desktop_ != nullptr)
    desktop_->set_redraw([this] { Refresh(); },
                         [this] { return form_->Progress.AtFirstOrLastRow(); });
  QCoreApplication::instance()->installEventFilter(this);
}

MainWindow::~MainWindow() {
  QCoreApplication::instance()->removeEventFilter(this);
  if (desktop_ != nullptr)
    desktop_->set_redraw(nullptr);
  // The views go before the tables their models read.
  for (const Grid& grid : grids_) {
    grid.view->setModel(nullptr);
    delete grid.model;
  }
  form_.reset();
}

bool MainWindow::Start() {
  bool started = false;
  Handle([this, &started] { started = form_->FormCreate(); });
  if (started)
    Preferences().RestoreGeometry(*this);
  return started;
}

// --- building -----------------------------------------------------------------

template <class Widget>
Widget* MainWindow::Make(TControl& control, const char* name) {
  auto* widget = new Widget(this);
  widget->setObjectName(name);
  KeepPlaceWhenHidden(widget);
  controls_.emplace_back(&control, widget);
  return widget;
}

QAbstractButton* MainWindow::MakeCheck(TCheckBox& control, QAbstractButton* widget,
                                       const char* name) {
  widget->setObjectName(name);
  KeepPlaceWhenHidden(widget);
  checks_.emplace_back(&control, widget);
  return widget;
}

QAbstractButton* MainWindow::MakeOption(TCheckBox& control, const char* name) {
  QAbstractButton* widget = MakeCheck(control, new QCheckBox(this), name);
  OnClick(widget, [box = &control](bool checked) { box->Checked = checked; });
  return widget;
}

QLineEdit* MainWindow::MakeEdit(TEdit& control, const char* name, void (TForm1::*changed)()) {
  auto* widget = new QLineEdit(this);
  widget->setObjectName(name);
  KeepPlaceWhenHidden(widget);
  edits_.push_back(Edit{&control, widget, changed});
  return widget;
}

QDateEdit* MainWindow::MakeDate(TDatePicker& control, const char* name) {
  auto* widget = new QDateEdit(this);
  widget->setObjectName(name);
  widget->setDisplayFormat("dd/MM/yyyy");
  widget->setCalendarPopup(true);
  dates_.emplace_back(&control, widget);
  return widget;
}

void MainWindow::OnClick(QAbstractButton* widget, std::function<void(bool checked)> handler) {
  clicks_.push_back(Click{widget, std::move(handler)});
}

void MainWindow::Build() {
  auto* left = new QVBoxLayout;
  left->addWidget(BuildHeader());
  left->addWidget(BuildChoices());
  TForm1& f = *form_;
  // Check boxes without a handler: the commands read what they hold.
  left->addWidget(MakeOption(f.chk_solo_asl, "chk_solo_asl"));
  left->addWidget(MakeOption(f.cbx_anche_non_in_carico, "cbx_anche_non_in_carico"));
  // Never shown: they hold state that other commands read.
  MakeCheck(f.cbx_newmode, new QCheckBox(this), "cbx_newmode");
  Make<QPushButton>(f.Button1, "Button1");

  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(BuildButtons(), 0, Qt::AlignTop | Qt::AlignRight);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->addLayout(top);
  root->addWidget(BuildGrids(), 1);
  root->addWidget(BuildStatusBar());
}

QWidget* MainWindow::BuildHeader() {
  TForm1& f = *form_;
  auto* header = new QWidget(this);
  auto* logo = new LogoView(56, header);
  logo->setObjectName("Image1");

  QLabel* dottore = Make<QLabel>(f.lbl_dottore, "lbl_dottore");
  dottore->setTextFormat(Qt::PlainText);
  SetBold(dottore);
  QLabel* campagna = Make<QLabel>(f.lbl_campagna, "lbl_campagna");
  campagna->setTextFormat(Qt::PlainText);
  SetBold(campagna);

  // The labels name the pickers; "al" alone would say little to a screen reader.
  QDateEdit* dal = MakeDate(f.edt_Dal, "edt_Dal");
  QDateEdit* al = MakeDate(f.edt_Al, "edt_Al");
  dal->setAccessibleName("Estrai le vaccinazioni dal");
  al->setAccessibleName("Estrai le vaccinazioni al");
  auto* period = new QHBoxLayout;
  period->addWidget(LabelOf(Make<QLabel>(f.Label1, "Label1"), dal));
  period->addWidget(dal);
  period->addWidget(LabelOf(Make<QLabel>(f.Label2, "Label2"), al));
  period->addWidget(al);
  period->addStretch();

  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(dottore);
  texts->addWidget(campagna);
  texts->addLayout(period);

  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(logo, 0, Qt::AlignTop);
  layout->addLayout(texts, 1);
  return header;
}

QWidget* MainWindow::BuildChoices() {
  TForm1& f = *form_;
  auto* choices = new QWidget(this);

  auto* tipo = Make<QGroupBox>(f.RadioGroupTipo, "RadioGroupTipo");
  auto* radios = new QGridLayout(tipo);
  radios->setVerticalSpacing(2);
  int i = 0;
  for (const KindRadio& k : kKindRadios) {
    TRadioButton* control = &(f.*k.radio);
    QAbstractButton* radio = MakeCheck(*control, new QRadioButton(tipo), k.name);
    OnClick(radio, [this, control](bool) { form_->KindRadioClick(*control); });
    radios->addWidget(radio, i % 4, i / 4);
    ++i;
  }

  auto* panel = Make<QWidget>(f.panelvaccinatore, "panelvaccinatore");
  KeepPlaceWhenHidden(panel, false);
  auto* executor = new QVBoxLayout(panel);
  executor->setContentsMargins(0, 0, 0, 0);
  executor->setSpacing(2);
  for (auto [control, name] :
       {std::pair{&f.rbEsecutore, "rbEsecutore"}, std::pair{&f.rbTitolare, "rbTitolare"}}) {
    QAbstractButton* radio = MakeCheck(*control, new QRadioButton(panel), name);
    OnClick(radio, [this, control = control](bool) { form_->rbEsecutoreClick(*control); });
    executor->addWidget(radio);
  }
  executor->addStretch();

  auto* coorti = Make<QGroupBox>(f.gb_coorti, "gb_coorti");
  KeepPlaceWhenHidden(coorti, false);
  QLabel* hint = Make<QLabel>(f.lb_coorti, "lb_coorti");
  hint->setWordWrap(true);
  auto* cohorts = new QVBoxLayout(coorti);
  cohorts->setSpacing(3);
  cohorts->addWidget(hint);
  for (auto [control, name, changed, accessible] :
       {std::tuple{&f.edt_coorte1, "edt_coorte1", &TForm1::edt_coorte1Change, "Prima coorte"},
        std::tuple{&f.edt_coorte2, "edt_coorte2", &TForm1::edt_coorte2Change, "Seconda coorte"}}) {
    QLineEdit* edit = MakeEdit(*control, name, changed);
    edit->setAccessibleName(accessible);
    cohorts->addWidget(edit);
  }

  auto* layout = new QHBoxLayout(choices);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tipo);
  layout->addWidget(panel);
  layout->addWidget(coorti);
  layout->addStretch();
  return choices;
}

QWidget* MainWindow::BuildButtons() {
  TForm1& f = *form_;
  auto* buttons = new QWidget(this);
  auto* grid = new QGridLayout(buttons);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(4);
  // A width of the column, not of the buttons: a button's own minimum would
  // let the layout squeeze its caption.
  grid->setColumnMinimumWidth(0, kButtonWidth);
  grid->setColumnMinimumWidth(1, kButtonWidth);
  // The vaccination commands on the left, the eligible ones on the right,
  // each with its handler; a command keeps the window still while it runs
  // (TForm1::Run).
  struct Place {
    TButton TMainWindowState::*button;
    const char* name;
    int row, column;
    std::optional<TCommandResult> (*click)(TForm1&);
  };
  constexpr Place kPlaces[] = {
      {&TMainWindowState::btn_Carica, "btn_Carica", 0, 0, Call<&TForm1::btn_CaricaClick>},
      {&TMainWindowState::btn_EstraiNoVax, "btn_EstraiNoVax", 1, 0,
       Call<&TForm1::btn_EstraiNoVaxClick>},
      {&TMainWindowState::btn_Salva, "btn_Salva", 2, 0, Call<&TForm1::btn_SalvaClick>},
      {&TMainWindowState::btn_save, "btn_save", 3, 0, Call<&TForm1::btn_saveClick>},
      {&TMainWindowState::btn_save_csv, "btn_save_csv", 4, 0, Call<&TForm1::btn_save_csvClick>},
      {&TMainWindowState::btn_vaccinabili, "btn_vaccinabili", 0, 1,
       Call<&TForm1::btn_vaccinabiliClick>},
      {&TMainWindowState::btn_StampaVaccinabili, "btn_StampaVaccinabili", 1, 1,
       Call<&TForm1::btn_StampaVaccinabiliClick>},
      {&TMainWindowState::btn_Salva_Vaccinabili, "btn_Salva_Vaccinabili", 2, 1,
       Call<&TForm1::btn_Salva_VaccinabiliClick>},
      {&TMainWindowState::btn_Copertura, "btn_Copertura", 3, 1, Call<&TForm1::btn_CoperturaClick>},
      {&TMainWindowState::btn_Esci, "btn_Esci", 4, 1, Call<&TForm1::btn_EsciClick>},
  };
  for (const Place& p : kPlaces) {
    auto* button = Make<QPushButton>(f.*p.button, p.name);
    button->setAutoDefault(false);
    OnClick(button,
            [this, click = p.click, name = p.name](bool) { ShowResult(name, click(*form_)); });
    grid->addWidget(button, p.row, p.column);
  }
  return buttons;
}

QWidget* MainWindow::BuildGrids() {
  // Both grids in the same cell: one rectangle, the one in front raised.
  auto* area = new QWidget(this);
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(BuildGrid(form_->GridVaccini, form_->ClientDSVaccini, "GridVaccini"), 0, 0);
  stack->addWidget(BuildGrid(form_->GridPazienti, form_->PazientiDS, "GridPazienti"), 0, 0);
  return area;
}

QTableView* MainWindow::BuildGrid(TGrid& grid, TDataSet& table, const char* name) {
  auto* view = new GridView(this);
  view->setObjectName(name);
  view->setAccessibleName(&grid == &form_->GridVaccini ? "Vaccinazioni" : "Pazienti vaccinabili");
  auto* model = new TableModel(table, grid, view);
  view->setModel(model);
  view->verticalHeader()->setVisible(false);
  QStringList samples;
  for (const TFieldDef& field : table.Fields())
    samples << ColumnSample(field);
  view->SetColumnSamples(samples);
  grids_.push_back(Grid{&grid, view, model});
  return view;
}

// --- signals ------------------------------------------------------------------

void MainWindow::Connect() {
  for (const Click& c : clicks_) {
    connect(c.widget, &QAbstractButton::clicked, this,
            [this, widget = c.widget, handler = c.handler](bool checked) {
              Handle([&] { handler(checked); });
              ReturnFocus(widget);
            });
  }
  // The cohort edits: the typed text is stored, then their change handler runs.
  for (const Edit& e : edits_) {
    connect(e.widget, &QLineEdit::textEdited, this, [this, e](const QString& text) {
      Handle([this, e, text] {
        e.control->Text = text.toStdString();
        (form_.get()->*e.changed)();
      });
    });
  }
  for (auto [picker, widget] : dates_) {
    connect(widget, &QDateEdit::dateChanged, this, [this, picker = picker](QDate day) {
      Handle([picker, day] { picker->Date = WithDay(picker->Date, day); });
    });
  }
  for (const Grid& g : grids_) {
    TGrid* grid = g.grid;
    connect(g.view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, grid](int i) { Handle([this, grid, i] { form_->GridTitleClick(*grid, i); }); });
  }
}

// --- drawing --------------------------------------------------------------------

void MainWindow::Refresh() {
  ++refreshes_;
  QString caption = QString::fromStdString(form_->Caption);
  if (windowTitle() != caption)
    setWindowTitle(caption);
  for (auto [control, widget] : controls_)
    Draw(*control, widget);
  for (auto [control, widget] : checks_)
    Draw(*control, widget);
  for (const Edit& e : edits_)
    Draw(*e.control, e.widget);
  for (auto [control, widget] : dates_)
    Draw(*control, widget);
  for (const Grid& grid : grids_)
    DrawGrid(grid);
  // Both grids shown (before the first run): the eligible one lies in front.
  const Grid& pazienti = grids_.back();
  if (pazienti.grid->Visible)
    pazienti.view->raise();
  DrawRun();
}

void MainWindow::DrawGrid(const Grid& grid) {
  Draw(*grid.grid, grid.view);
  grid.model->Sync();
  const TDataSet& table = form_->TableOf(*grid.grid);
  for (int i = 0; i < table.FieldCount(); ++i) {
    bool hidden = !table.FieldState(i).visible;
    if (grid.view->isColumnHidden(i) != hidden)
      grid.view->setColumnHidden(i, hidden);
  }
}

// --- the status line, the focus and the minimum size ----------------------------

QWidget* MainWindow::BuildStatusBar() {
  status_ = new QStatusBar(this);
  status_->setObjectName("StatusBar");
  status_->setSizeGripEnabled(false);
  return status_;
}

void MainWindow::ShowResult(const char* button, const std::optional<TCommandResult>& result) {
  struct Kind {
    const char* button;
    CommandKind kind;
  };
  constexpr Kind kKinds[] = {
      {"btn_Carica", CommandKind::kVaccinations},
      {"btn_EstraiNoVax", CommandKind::kRefusals},
      {"btn_vaccinabili", CommandKind::kEligible},
  };
  if (!result)
    return;
  CommandKind kind = CommandKind::kFiles;
  for (const Kind& k : kKinds) {
    if (std::strcmp(k.button, button) == 0)
      kind = k.kind;
  }
  status_->showMessage(QString::fromStdString(StatusText(kind, *result)));
}

// A button is disabled while its command runs, and Qt moves the focus on to
// the next control, for most commands "Esci": one Space after a run would
// quit. The focus goes back to the control that was clicked.
// While the command ran the window was disabled behind its progress
// dialog, which took the activation with it: the window takes it back.
void MainWindow::ReturnFocus(QAbstractButton* clicked) {
  if (!isVisible() || !clicked->isVisible() || !clicked->isEnabled())
    return;
  if (!isActiveWindow())
    activateWindow();
  clicked->setFocus(Qt::OtherFocusReason);
}

// The cohorts' hint wraps on two lines, and is made as tall as they need:
// the window's layout does not trade a wrapped label's width for height.
void MainWindow::FitCohortHint() {
  auto* hint = findChild<QLabel*>("lb_coorti");
  QFontMetrics metrics = hint->fontMetrics();
  int width = metrics.horizontalAdvance(hint->text()) / 2 + 4 * metrics.averageCharWidth();
  if (hint->minimumWidth() != width)
    hint->setFixedWidth(width);
  int height = hint->heightForWidth(width);
  if (hint->minimumHeight() != height)
    hint->setMinimumHeight(height);
}

// The window is never smaller than its contents need (a longer caption at a
// larger font, the cohorts shown), nor smaller than its designed minimum.
void MainWindow::FitMinimumToContents() {
  FitCohortHint();
  QSize needed = layout()->totalMinimumSize().expandedTo(kMinimumSize);
  if (minimumSize() != needed)
    setMinimumSize(needed);
}

bool MainWindow::event(QEvent* event) {
  bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest && layout() != nullptr)
    FitMinimumToContents();
  return handled;
}

// --- a still window during a command ------------------------------------------

void MainWindow::Handle(const std::function<void()>& handler) {
  std::uint64_t processed = desktop_ != nullptr ? desktop_->events_processed() : 0;
  try {
    handler();
  } catch (const std::exception& e) {
    platform::desktop().message_box(e.what(), form_->Caption,
                                    platform::MB_OK | platform::MB_ICONERROR);
  } catch (...) {
    platform::desktop().message_box("Errore sconosciuto", form_->Caption,
                                    platform::MB_OK | platform::MB_ICONERROR);
  }
  if (desktop_ != nullptr && desktop_->events_processed() != processed)
    DropQueuedInput();
  Refresh();
  if (form_->CloseRequested)
    close();
}

// The processing of events during a command leaves the user's input queued;
// delivered now it would act on the window that the command just filled (a
// kind click empties the tables). It is delivered while the window still
// counts as locked, so that the filter drops it.
void MainWindow::DropQueuedInput() {
  dropping_input_ = true;
  QCoreApplication::processEvents();
  dropping_input_ = false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!InputLocked() || !IsUserInput(event->type()))
    return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget != nullptr && widget->window() == this;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (InputLocked()) {
    event->ignore();
    AskToStopRun();
    return;
  }
  event->accept();
  Preferences().SaveGeometry(*this);
  // Closing ends the program: the session logs out and its server ends now.
  form_->FormDestroy();
}

// --- the progress of a command and its "Annulla" ----------------------------

// Nothing in the window responds while a command runs, and all of it looks
// so. The progress dialog, a window of its own, would be disabled with it:
// it is enabled again, as the one place that takes input.
void MainWindow::DrawRun() {
  const bool locked = form_->InputLocked;
  if (isEnabled() == locked)
    setEnabled(!locked);
  const TProgress& progress = form_->Progress;
  if (progress_ == nullptr) {
    if (!progress.Visible)
      return;
    progress_ = new ProgressDialog(this, [this] {
      if (desktop_ != nullptr)
        desktop_->request_stop();
    });
  }
  if (!progress_->isEnabled())
    progress_->setEnabled(true);
  const QString caption = QString::fromStdString(form_->Caption);
  if (progress_->windowTitle() != caption)
    progress_->setWindowTitle(caption);
  progress_->Draw(progress);
}

void MainWindow::AskToStopRun() {
  if (asking_to_stop_ || desktop_ == nullptr || !form_->Progress.Visible ||
      !form_->Progress.Cancellable) {
    return;
  }
  asking_to_stop_ = true;
  const int answer = platform::desktop().message_box(
      kStopQuestion, form_->Caption,
      platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
  asking_to_stop_ = false;
  if (answer == platform::IDYES)
    desktop_->request_stop();
}

}  // namespace ui
