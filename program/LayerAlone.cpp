// Built with one folder's library whole and those below it, and never run:
// that it links shows the folder needs nothing of the folders above it.
int main() { return 0; }
