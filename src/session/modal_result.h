// How a modal dialog ended: still open (None), confirmed (Ok) or closed
// without a result (Cancel).
#ifndef VACCINAZIONI_SESSION_MODAL_RESULT_H_
#define VACCINAZIONI_SESSION_MODAL_RESULT_H_

enum class TModalResult { None, Ok, Cancel };

#endif  // VACCINAZIONI_SESSION_MODAL_RESULT_H_
