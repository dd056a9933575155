/*
 * Turns the plain Message and FileRequest structures into modal Qt dialogs and translates what the
 * user did back into an Answer or a path. A message box is built from one ordered list of answers,
 * which decides its buttons, its default, its escape button and its fallback result. Opening and
 * saving share one routine that differs only in its modes. Both kinds of dialog live on the stack
 * and block in RunModal until they are closed.
 */
#include "platform/forms/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/forms/detail/desktop.h"
#include "platform/forms/help.h"

namespace forms {
namespace {

/// The last is the most cautious.
std::vector<Answer> AnswersOf(Buttons buttons) {
  // MsgBox takes the first entry as the default button and the last as escape button and fallback,
  // so the order matters and no list may be empty.
  switch (buttons) {
    case Buttons::kOkCancel: return {Answer::kOk, Answer::kCancel};
    case Buttons::kYesNo: return {Answer::kYes, Answer::kNo};
    case Buttons::kYesNoCancel: return {Answer::kYes, Answer::kNo, Answer::kCancel};
    case Buttons::kRetryCancel: return {Answer::kRetry, Answer::kCancel};
    default: return {Answer::kOk};
  }
}

const char* CaptionOf(Answer answer) {
  switch (answer) {
    case Answer::kCancel: return "Cancel";
    case Answer::kYes: return "&Yes";
    case Answer::kNo: return "&No";
    case Answer::kRetry: return "&Retry";
    default: return "OK";
  }
}

QMessageBox::Icon IconOf(Icon icon) {
  switch (icon) {
    case Icon::kInformation: return QMessageBox::Information;
    case Icon::kQuestion: return QMessageBox::Question;
    case Icon::kWarning: return QMessageBox::Warning;
    case Icon::kCritical: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

void AddHelpButton(QMessageBox& box, int topic) {
  QPushButton* help = box.addButton("Help", QMessageBox::HelpRole);
  // This has to come before the connect below, which it would otherwise undo as well.
  help->disconnect(SIGNAL(clicked()));  // Qt closes the box on any button.
  QObject::connect(help, &QPushButton::clicked, [topic] { ShowHelpTopic(topic); });
}

// Turns "A|*.x;*.y" into "A (*.x *.y)", the form that Qt expects. A description left without a
// pattern at the end is dropped, and an empty filter leaves just "All files".
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = ToQt(filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  for (qsizetype at = 0; at + 1 < parts.size(); at += 2) {
    filters << QString("%1 (%2)").arg(parts[at], QString(parts[at + 1]).replace(';', ' '));
  }
  return filters << "All files (*)";
}

std::optional<std::filesystem::path> ChooseFile(const FileRequest& request, bool saving) {
  QFileDialog dialog(DialogParent());
  // A desktop's own dialog may stop the timers while it is open.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.title.empty()) dialog.setWindowTitle(ToQt(request.title));
  dialog.setNameFilters(NameFilters(request.filter));
  dialog.setDefaultSuffix(ToQt(request.suffix));
  dialog.setDirectory(QFile::decodeName(request.folder.c_str()));
  // Follows setDirectory, because a bare name is taken relative to the directory set by then.
  dialog.selectFile(ToQt(request.file_name));

  RunModal(dialog);
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

}  // namespace

Answer MsgBox(const Message& message) {
  QMessageBox box(DialogParent());
  box.setWindowTitle(message.title.empty() ? qApp->applicationName() : ToQt(message.title));
  // Without this Qt would guess the format, and a text that looks like markup would lose its tags.
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQt(message.text).remove('\r'));
  box.setIcon(IconOf(message.icon));

  const std::vector<Answer> answers = AnswersOf(message.buttons);
  std::vector<QPushButton*> buttons;
  for (const Answer answer : answers) {
    buttons.push_back(box.addButton(CaptionOf(answer), QMessageBox::ActionRole));
    if (answer == message.preset.value_or(answers.front())) box.setDefaultButton(buttons.back());
  }
  box.setEscapeButton(buttons.back());
  if (message.help_topic != 0) AddHelpButton(box, message.help_topic);

  RunModal(box);
  // `buttons` runs parallel to `answers`, so the index of the clicked button is that of its
  // answer. The Help button is in neither list.
  for (size_t index = 0; index < answers.size(); ++index) {
    if (box.clickedButton() == buttons[index]) return answers[index];
  }
  return answers.back();
}

std::optional<std::filesystem::path> OpenFileDialog(const FileRequest& request) {
  return ChooseFile(request, false);
}

std::optional<std::filesystem::path> SaveFileDialog(const FileRequest& request) {
  return ChooseFile(request, true);
}

}  // namespace forms
