#include "MainFrm.h"

void CMainFrame::OnProgramAtmel() {}
