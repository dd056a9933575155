#include "platform/forms/application.h"

#include <QApplication>
#include <QStyleFactory>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/input.h"
#include "platform/forms/detail/rendering.h"
#include "platform/forms/detail/scheduler.h"
#include "platform/forms/printer.h"

namespace forms {
namespace {

/// Qt's answer to a missing display is a page about plug-ins and a core dump.
void ReportStartFailure(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "%s needs a graphical display and could not open one (DISPLAY is \"%s\").\n",
               qPrintable(QCoreApplication::applicationName()), qgetenv("DISPLAY").constData());
  std::_Exit(EXIT_FAILURE);
}

std::unique_ptr<QApplication> StartQt(const std::string& name) {
  // Qt keeps these for as long as it runs.
  static std::string program;
  static char* arguments[2];
  static int count;
  program = name;
  arguments[0] = program.data();
  count = 1;

  // The screens choose their colours, so a dark desktop theme must not choose the text's.
  QApplication::setDesktopSettingsAware(false);
  QApplication::setApplicationName(ToQt(name));
  const QtMessageHandler usual = qInstallMessageHandler(ReportStartFailure);
  auto qt = std::make_unique<QApplication>(count, arguments);
  qInstallMessageHandler(usual);

  std::setlocale(LC_NUMERIC, "C");
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setFont(ToQt(Font{.size = 10}));
  return qt;
}

}  // namespace

struct Application::Parts {
  std::unique_ptr<QApplication> qt;
  Scheduler scheduler;
  InputFilter input;
  Printer printer;
  Desktop desktop;
};

Application::Application(const std::string& name) : parts_(new Parts{StartQt(name)}) {}

Application::~Application() { parts_->qt->removeEventFilter(&parts_->input); }

void Application::Run() {
  RunUntil([this] { return !parts_->desktop.AnyFormLoaded(); });
}

void Quit() { Desktop::Get().Quit(); }

void SetWindowIcon(const Drawing& icon) { QApplication::setWindowIcon(RenderIcon(icon)); }

void Beep() { QApplication::beep(); }

}  // namespace forms
