// Builds a form's components as its resource describes them: owned by the
// form, placed in a parent, with bounds, caption and tab order.
#pragma once

#include "platform/model/controls.h"
#include "platform/model/form.h"

template <class T>
T* MakeControl(TForm* form, TControl* parent, const char* name, int left, int top, int width, int height,
               const char* caption = "", int tabOrder = -1) {
    T* control = new T(form);
    control->Name = name;
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    control->SetCaption(caption);
    control->TabOrder = tabOrder;
    return control;
}
