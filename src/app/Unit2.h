// The live view window: one image that the live view draws its frames into.
#pragma once

#include "fmx/Fmx.h"

class TForm2 : public TForm {
 public:  // published
  TImage* Image1;

  void FormClose(TObject* Sender, TCloseAction& Action);

  explicit TForm2(TComponent* Owner);
};

extern TForm2* Form2;
