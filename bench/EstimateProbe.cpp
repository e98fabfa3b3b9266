// Prints the drawing time that the program works out for a picture file, to
// the microsecond: "total SECONDS, last arrival SECONDS".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DrawingEstimate.h"
#include "OrvindelDoc.h"
#include "PictureLoader.h"

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: estimate_probe FILE PEN_SPEED RETURN(0|1)\n");
        return 2;
    }
    COrvindelDoc doc;
    doc.OnNewDocument();
    if (const PictureLoad load = LoadPictureFile(doc, argv[1]); !load.Ok()) {
        std::fprintf(stderr, "estimate_probe: cannot open %s: %s\n", argv[1], load.reason.c_str());
        return 1;
    }
    const DrawingEstimate estimate(doc.EncodeForDevice(), {std::atoi(argv[2]), std::string(argv[3]) == "1"});
    std::printf("total %.6f, last arrival %.6f\n", estimate.Total(), estimate.LastArrival());
    return 0;
}
