/*
 * Declares a dialog whose controls are members, laid out by its constructor.
 */
#pragma once

#include "platform/forms/forms.h"

namespace dravek {

class AboutBox : public forms::Form {
 public:
  AboutBox();

 private:
  forms::Label product_;
  forms::Label version_;
  forms::Button ok_;
};

}  // namespace dravek
