// The status window: a small busy configuration window showing one centred line of text.
#pragma once

// Object id of the window's text area.
#define STATUS_TEXT_ID 1
