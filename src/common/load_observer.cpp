/*
 * Passes each noted load to the single registered callback, turning a null name into an empty
 * string.
 */
#include "common/load_observer.h"

static LoadObserver s_observer = nullptr;
static void *s_observerParam = nullptr;

void setLoadObserver(LoadObserver observer, void *param) {
	s_observer = observer;
	s_observerParam = param;
}

void noteLoad(LoadKind kind, const char *name) {
	if (s_observer) {
		s_observer(s_observerParam, kind, name ? name : "");
	}
}
