#include "app/App.h"

int main(int argc, char** argv) { return dl::runApp(argc, argv); }
