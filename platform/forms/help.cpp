#include "platform/forms/help.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "platform/forms/buttons.h"
#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/qt.h"
#include "platform/forms/form.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"

namespace forms {
namespace {

std::filesystem::path HelpFolder() { return host::DataFolder() / "help"; }

std::optional<std::string> ReadTopic(int topic) {
  return host::ReadFile(HelpFolder() / (std::to_string(topic) + ".md"));
}

/// The number that the name of a topic's file starts with; 0 for any other page.
int TopicOf(const std::string& file_name) {
  int topic = 0;
  std::from_chars(file_name.data(), file_name.data() + file_name.size(), topic);
  return topic;
}

std::string TopicList() {
  std::set<int> topics;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(HelpFolder(), ignored)) {
    topics.insert(TopicOf(entry.path().filename()));
  }
  std::string list;
  for (const int topic : topics) {
    const auto text = ReadTopic(topic);
    if (!text) continue;
    const QString title = ToQt(*text).section('\n', 0, 0).remove('#').trimmed();
    list += "- [" + title.toStdString() + "](" + std::to_string(topic) + ".md)\n";
  }
  return list;
}

/// The middle of the active form's STOP on the screen, if it has one in sight.
std::optional<QPoint> StopInSight() {
  const Form* form = Desktop::Get().Active();
  const Button* stop = form ? form->StopButton() : nullptr;
  const QWidget* button = stop ? stop->Widget() : nullptr;
  if (!button || !button->isVisible()) return std::nullopt;
  return button->mapToGlobal(button->rect().center());
}

class HelpWindow : public QWidget {
 public:
  HelpWindow() : browser_(new QTextBrowser) {
    setObjectName("HelpWindow");
    setWindowTitle(qApp->applicationName() + " Help");
    resize(560, 440);

    browser_->setOpenLinks(false);
    browser_->document()->setDocumentMargin(12);
    connect(browser_, &QTextBrowser::anchorClicked, [](const QUrl& link) {
      const int topic = TopicOf(link.fileName().toStdString());
      topic != 0 ? ShowHelpTopic(topic) : ShowHelpContents();
    });

    auto* contents = new QPushButton("Con&tents");
    auto* done = new QPushButton("&Close");
    connect(contents, &QPushButton::clicked, ShowHelpContents);
    connect(done, &QPushButton::clicked, this, &QWidget::hide);
    new QShortcut(Qt::Key_Escape, this, [this] { hide(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(done);
    auto* column = new QVBoxLayout(this);
    column->addWidget(browser_);
    column->addLayout(buttons);
  }

  static void Open(const std::string& markdown) {
    static QPointer<HelpWindow> window;
    if (!window) {
      window = new HelpWindow;
      qAddPostRoutine([] { delete window; });
    }
    window->browser_->setMarkdown(ToQt(markdown));
    // Once open, it stays where the operator has put it.
    if (!window->isVisible()) window->PlaceClearOfStop();
    window->showNormal();
    window->raise();
    window->activateWindow();
  }

 private:
  // Where a window manager puts a new window, often the top left or the middle, help would cover
  // STOP while a test runs. It opens in the corner of the screen farthest from it.
  void PlaceClearOfStop() {
    // Room for the window manager's title bar and border, which the window does not know yet.
    constexpr int kFrameRoom = 40;
    const QRect free = screen()->availableGeometry();
    const QPoint stop = StopInSight().value_or(free.topLeft());
    const int left =
        stop.x() < free.center().x() ? free.right() + 1 - width() - kFrameRoom : free.left();
    const int top =
        stop.y() < free.center().y() ? free.bottom() + 1 - height() - kFrameRoom : free.top();
    move(std::max(free.left(), left), std::max(free.top(), top));
  }

  QTextBrowser* browser_;
};

}  // namespace

void ShowHelpTopic(int topic) {
  HelpWindow::Open(
      ReadTopic(topic).value_or("There is no help on topic " + std::to_string(topic) + "."));
}

void ShowHelpContents() {
  const auto front = host::ReadFile(HelpFolder() / "contents.md");
  HelpWindow::Open(front.value_or("The help files are not installed.") + "\n\n" + TopicList());
}

}  // namespace forms
