// Scatter routines of the plain machines that pay several scatter kinds:
// three kinds on 4022, two kinds and a reel-0 substitute on 4023, one
// count scatter paid straight on 4025.
#pragma once

namespace QV_SERVER_NS {

// 0x40, 0x80, 0x100: five or four of a kind, else five or four of any.
void scatterSTA(SpinContext& spin);
// 0x1 or 0x2 runs, 0x400 on reel 0 standing in for the kind reel 4 shows.
void scatterBriddo(SpinContext& spin);
// Three to five 0x100 pay 5, 50 or 500 times the bet into nPay.
void scatterSCB(SpinContext& spin);

} // namespace QV_SERVER_NS
