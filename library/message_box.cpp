/*
 * Passes the library's messages to the function that SetMessageBox stored last, or to standard
 * error while there is none.
 */
#include "library/message_box.h"

#include <iostream>

#include "library/operator_side.h"

namespace brantle {
namespace {

constexpr char kCaption[] = "Dravek DLL";

MessageBox message_box;

}  // namespace

void SetMessageBox(MessageBox show) { message_box = std::move(show); }

void ShowMessage(const std::string& text) {
  if (message_box) {
    message_box(text, kCaption);
  } else {
    std::cerr << kCaption << ": " << text << std::endl;
  }
}

}  // namespace brantle
