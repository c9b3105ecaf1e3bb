VTR1     S-Abort  NR-Take 
